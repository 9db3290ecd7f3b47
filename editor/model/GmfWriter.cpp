#include "GmfWriter.h"

#include "ByteWriter.h"
#include "GmfLayout.h"

namespace {

std::uint32_t Mask(const ProductionRow& row) {
    std::uint32_t mask = 0;
    for (int g = 0; g < kGoodCount; ++g)
        if (row[g])
            mask |= 1u << g;
    return mask;
}

std::uint8_t TypeFlag(std::uint8_t type) {
    if (type == Hansestadt)
        return kGmfFlagHansestadt;
    if (type == Hansekontor)
        return kGmfFlagHansekontor;
    return kGmfFlagHansefaktorei;
}

} // namespace

std::vector<std::uint8_t> WriteGameMapContent(const MapState& map) {
    std::vector<int> towns;
    for (int t = 0; t < kMaxTowns; ++t)
        if (map.m_ucInSystem[t])
            towns.push_back(t);

    ByteWriter out;
    // N is the number of entries written, so the arrays always match it (on a
    // map that keeps the rules it equals the in-system count).
    out.U32(static_cast<std::uint32_t>(towns.size()));
    out.U16(kGmfCommentMarker);
    const std::string_view comment = CommentText(map);
    out.U16(static_cast<std::uint16_t>(comment.size() + 1));
    out.Text(comment);
    out.U8(0);
    for (int t : towns)
        out.U32(Mask(map.m_ucEffective[t]));
    for (int t : towns)
        out.U32(Mask(map.m_ucNormal[t]));
    for (int t : towns)
        out.U8(TypeFlag(map.m_ucType[t]));
    for (int t : towns)
        out.U8(static_cast<std::uint8_t>(t));
    for (int t : towns)
        out.U8(map.m_ucPicture[t]);
    for (int t = 0; t < kMaxTowns; ++t) {
        // A name ends at its first zero byte (one from a damaged editor file
        // would otherwise shift every later name by one slot).
        const std::string_view name = map.m_strName[t];
        out.Text(name.substr(0, name.find('\0')));
        out.U8(0);
    }
    return out.Take();
}
