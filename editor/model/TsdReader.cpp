#include "TsdReader.h"

#include "ByteReader.h"
#include "CommentReader.h"
#include "TsdLayout.h"

namespace {

bool ReadString(ByteReader& in, std::string& text) {
    std::uint8_t shortLength = 0;
    if (!in.U8(shortLength))
        return false;
    std::uint32_t length = shortLength;
    if (shortLength == 0xFF) {
        std::uint16_t word = 0;
        if (!in.U16(word))
            return false;
        length = word;
        if (word == 0xFFFF && !in.U32(length))
            return false;
    }
    std::span<const std::uint8_t> bytes;
    if (!in.Bytes(length, bytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool ReadTown(ByteReader& in, MapState& map, int t) {
    std::uint8_t inSystem = 0;
    if (!in.U8(map.m_ucType[t]))
        return false;
    CountType(map, map.m_ucType[t]);
    if (!ReadString(in, map.m_strName[t]) || !in.U8(inSystem))
        return false;
    map.m_ucInSystem[t] = inSystem ? 1 : 0;
    for (int g = 0; g < kGoodCount; ++g) {
        std::uint8_t normal = 0, effective = 0;
        if (!in.U8(normal) || !in.U8(effective))
            return false;
        // Flags are 0 or 1 throughout the editor; counts and sums rely on it.
        map.m_ucNormal[t][g] = normal ? 1 : 0;
        map.m_ucEffective[t][g] = effective ? 1 : 0;
    }
    return in.U8(map.m_ucPicture[t]);
}

} // namespace

bool ReadTsd(std::span<const std::uint8_t> bytes, MapState& map) {
    map = ResetMapState();
    ByteReader in(bytes);
    std::uint8_t townCount = 0;
    std::uint16_t word = 0;
    if (!in.U8(townCount) || townCount > kMaxTowns)
        return false;
    map.m_ucTownCount = townCount;
    if (!in.U16(word))
        return false;
    // The older layout has no comment: the WORD just read was the number of
    // towns in the system, which is rebuilt from the types anyway.
    if (word == kTsdCommentMarker && (!ReadComment(in, map) || !in.U16(word)))
        return false;
    for (int t = 0; t < kMaxTowns; ++t)
        if (!ReadTown(in, map, t))
            return false;
    for (int g = 0; g < kGoodCount; ++g)
        if (!in.U8(map.m_ucNormalLeft[g]) || !in.U8(map.m_ucEffectiveLeft[g]))
            return false;
    // The trailing count value is not read: it stays 0 until the town count
    // is set again.
    return true;
}
