// Import of any bytes as a game map file. The first byte picks what the rest
// is: even, the file itself (a codec block); odd, the decoded content, which
// is wrapped in a stored block so the fuzzer reaches the field reader
// directly instead of having to build valid bit streams first.
#include "GmfReader.h"
#include "GmfWriter.h"
#include "MapValidator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> block;
    if (data[0] & 1) {
        const auto n = static_cast<std::uint32_t>(-static_cast<std::int64_t>(size - 1));
        block = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                 static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    }
    block.insert(block.end(), data + 1, data + size);

    MapState map;
    const GmfImportReport report = ReadGameMap(block, map);
    if (map.m_ucTownCount > kMaxTowns)
        __builtin_trap();
    if (report.status == GmfImportStatus::Damaged && map.m_ucTownCount != 0)
        __builtin_trap();
    // Whatever was taken must be safe to check and to write again.
    ValidateMap(map);
    WriteGameMapContent(map);
    return 0;
}
