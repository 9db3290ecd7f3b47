/*
 * Serializes the whole MapState into the .tsd layout with comment: town count, comment marker, the
 * comment with its WORD length and a terminating zero, the number of towns in the system, each
 * town record, the leftover good flags and the count value. ReadTsd must read the fields in
 * exactly this order.
 */
#include "TsdWriter.h"

#include "ByteWriter.h"
#include "TsdLayout.h"

namespace {

// Length prefix: one byte below 255, else 0xFF and a WORD below 0xFFFE,
// else 0xFF, 0xFFFF and a DWORD.
void WriteString(ByteWriter& out, const std::string& text) {
    const std::size_t n = text.size();
    // 0xFF is the escape byte, so a one-byte length only goes up to 254; a 300-character name is
    // written as FF 2C 01.
    if (n < 0xFF) {
        out.U8(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        out.U8(0xFF);
        out.U16(static_cast<std::uint16_t>(n));
    } else {
        out.U8(0xFF);
        out.U16(0xFFFF);
        out.U32(static_cast<std::uint32_t>(n));
    }
    out.Text(text);
}

} // namespace

std::vector<std::uint8_t> WriteTsd(const MapState& map) {
    ByteWriter out;
    out.U8(map.m_ucTownCount);
    out.U16(kTsdCommentMarker);
    const std::string_view comment = CommentText(map);
    // The length counts the zero byte written after the text.
    out.U16(static_cast<std::uint16_t>(comment.size() + 1));
    out.Text(comment);
    out.U8(0);
    // ReadTsd reads this WORD only to skip it, since it rebuilds the count from the town types.
    out.U16(static_cast<std::uint16_t>(map.m_ucTypeCount[0] + map.m_ucTypeCount[1] +
                                       map.m_ucTypeCount[2]));
    for (int t = 0; t < kMaxTowns; ++t) {
        out.U8(map.m_ucType[t]);
        WriteString(out, map.m_strName[t]);
        out.U8(map.m_ucInSystem[t] ? 1 : 0);
        for (int g = 0; g < kGoodCount; ++g) {
            out.U8(map.m_ucNormal[t][g]);
            out.U8(map.m_ucEffective[t][g]);
        }
        out.U8(map.m_ucPicture[t]);
    }
    for (int g = 0; g < kGoodCount; ++g) {
        out.U8(map.m_ucNormalLeft[g]);
        out.U8(map.m_ucEffectiveLeft[g]);
    }
    out.U32(static_cast<std::uint32_t>(map.m_nCountValue));
    return out.Take();
}
