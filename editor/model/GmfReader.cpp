/*
 * Turns a game map file's codec block into a MapState. The block is decoded into a size-checked
 * buffer, then read front to back: the town count, an optional comment, five parallel per-entry
 * arrays and 40 names. Everything goes into a scratch map that replaces the caller's map only once
 * the whole content has been read, so a damaged block leaves the freshly reset map. Entries are
 * placed by their slot byte, and budgets are recomputed last so the productions are cut to the
 * town count's budgets.
 */
#include "GmfReader.h"

#include "ByteReader.h"
#include "CommentReader.h"
#include "GmfLayout.h"
#include "TurboCrTamsk.h"

#include <optional>
#include <vector>

namespace {

std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> block) {
    // The size is checked against kGmfSizeLimit before the buffer is allocated, so a damaged size
    // field cannot request a huge vector.
    const std::optional<std::size_t> size = CTurboCr::DecodedSize(block);
    if (!size || *size > kGmfSizeLimit)
        return std::nullopt;
    std::vector<std::uint8_t> content(*size);
    if (!CTurboCr::Decompress(block, content))
        return std::nullopt;
    return content;
}

// The comment when the content carries its marker.
bool ReadMarkedComment(ByteReader& in, MapState& map) {
    const std::size_t start = in.position();
    std::uint16_t marker = 0;
    if (in.remaining() < 2 || !in.U16(marker) || marker != kGmfCommentMarker) {
        // The older content has no comment; its masks begin right here.
        in.Seek(start);
        return true;
    }
    return ReadComment(in, map);
}

struct Entry {
    std::uint32_t effective = 0;
    std::uint32_t normal = 0;
    std::uint8_t flag = 0;
    std::uint8_t slot = 0;
    std::uint8_t picture = 0;
};

// The file stores each field as its own array over all entries, so the loops run field by field.
// The single reads are not checked; the result rests on in.ok() after all five loops.
bool ReadEntries(ByteReader& in, std::vector<Entry>& entries) {
    for (Entry& e : entries)
        in.U32(e.effective);
    for (Entry& e : entries)
        in.U32(e.normal);
    for (Entry& e : entries)
        in.U8(e.flag);
    for (Entry& e : entries)
        in.U8(e.slot);
    for (Entry& e : entries)
        in.U8(e.picture);
    return in.ok();
}

std::uint8_t TypeOfFlag(std::uint8_t flag) {
    // The Hansestadt bit is tested first, so a flag with both bits (0xC0) gives Hansestadt, and a
    // flag with neither bit gives Hansefaktorei.
    if (flag & kGmfFlagHansestadt)
        return Hansestadt;
    if (flag & kGmfFlagHansekontor)
        return Hansekontor;
    return Hansefaktorei;
}

void SetFlags(ProductionRow& row, std::uint32_t mask) {
    // Only bits 0 to 21 are read. Flags are only set, never cleared, on rows that the reset left
    // at zero.
    for (int g = 0; g < kGoodCount; ++g)
        if (mask & (1u << g))
            row[g] = 1;
}

int PlaceEntries(const std::vector<Entry>& entries, MapState& map) {
    int skipped = 0;
    for (const Entry& e : entries) {
        if (e.slot >= kMaxTowns) {
            ++skipped;
            continue;
        }
        map.m_ucInSystem[e.slot] = 1;
        SetFlags(map.m_ucEffective[e.slot], e.effective);
        SetFlags(map.m_ucNormal[e.slot], e.normal);
        map.m_ucType[e.slot] = TypeOfFlag(e.flag);
        CountType(map, map.m_ucType[e.slot]);
        map.m_ucPicture[e.slot] = e.picture;
    }
    return skipped;
}

} // namespace

GmfImportReport ReadGameMap(std::span<const std::uint8_t> block, MapState& map) {
    map = ResetMapState();
    GmfImportReport report;
    report.status = GmfImportStatus::Damaged;
    const std::optional<std::vector<std::uint8_t>> content = Decode(block);
    if (!content)
        return report;

    MapState read = ResetMapState();
    ByteReader in(*content);
    if (!in.U32(report.fileTownCount) || !ReadMarkedComment(in, read))
        return report;
    // Only the low byte counts as the town count: 0x00000114 gives 20.
    const int townCount = static_cast<int>(report.fileTownCount & 0xFF);
    if (townCount > kMaxTowns) {
        // The towns of such a file cannot be taken; the map keeps its comment
        // and the largest town count the editor can handle.
        read.m_ucTownCount = kMaxTowns;
        RecomputeBudgets(read);
        map = std::move(read);
        report.status = GmfImportStatus::TooManyTowns;
        return report;
    }
    read.m_ucTownCount = static_cast<std::uint8_t>(townCount);
    std::vector<Entry> entries(static_cast<std::size_t>(townCount));
    if (!ReadEntries(in, entries))
        return report;
    for (int t = 0; t < kMaxTowns; ++t)
        if (!in.ZeroTerminated(read.m_strName[t]))
            return report;
    report.skippedEntries = PlaceEntries(entries, read);
    RecomputeBudgets(read);
    map = std::move(read);
    report.status = GmfImportStatus::Imported;
    return report;
}
