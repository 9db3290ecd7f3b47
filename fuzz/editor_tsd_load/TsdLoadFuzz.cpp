// Load of any bytes as an editor map file. A file that loads must save to
// bytes that load again to the same map: writing a loaded map is stable.
#include "MapValidator.h"
#include "TsdReader.h"
#include "TsdWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MapState map;
    const bool loaded = ReadTsd(std::span(data, size), map);
    if (map.m_ucTownCount > kMaxTowns)
        __builtin_trap();
    ValidateMap(map);
    if (!loaded)
        return 0;
    const auto saved = WriteTsd(map);
    MapState again;
    if (!ReadTsd(saved, again) || WriteTsd(again) != saved)
        __builtin_trap();
    return 0;
}
