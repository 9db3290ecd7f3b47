#pragma once

#include <cstdint>
#include <vector>

namespace gfxtest {

// A BMP file: `rows` are the stored pixel rows in file order, without their
// padding (added here). headerSize 12 writes the OS/2 header.
struct BmpRecipe {
    int width = 1;
    int height = 1; // negative: top-down
    int bitsPerPixel = 24;
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks;     // written after a 40-byte header
    std::vector<std::uint8_t> colorTable; // raw entries
    std::vector<std::vector<std::uint8_t>> rows;
};

std::vector<std::uint8_t> MakeBmp(const BmpRecipe& recipe);

} // namespace gfxtest
