/*
 * Builds BMP file bytes from a BmpRecipe so tests can feed readers both ordinary and unusual
 * files: a 14-byte file header, the info header, the raw color table, then the padded rows, all
 * little-endian.
 */
#include "BmpMaker.h"

namespace gfxtest {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

std::vector<std::uint8_t> MakeBmp(const BmpRecipe& recipe) {
    std::vector<std::uint8_t> info;
    Put32(info, recipe.headerSize);
    // The 12-byte OS/2 header stores width and height as 16 bits and has no compression field.
    if (recipe.headerSize == 12) {
        Put16(info, recipe.width);
        Put16(info, recipe.height);
        Put16(info, 1);
        Put16(info, recipe.bitsPerPixel);
    } else {
        Put32(info, static_cast<std::uint32_t>(recipe.width));
        Put32(info, static_cast<std::uint32_t>(recipe.height));
        Put16(info, 1);
        Put16(info, recipe.bitsPerPixel);
        Put32(info, recipe.compression);
        // Image size, two resolutions and two color counts, all zero, complete 40 bytes; resize
        // pads a larger header with zeros, whose masks start at offset 40.
        for (int i = 0; i < 5; ++i)
            Put32(info, 0);
        info.resize(recipe.headerSize, 0);
        for (std::size_t i = 0; i < recipe.masks.size(); ++i) {
            if (recipe.headerSize > 40)
                for (int b = 0; b < 4; ++b)
                    info[40 + i * 4 + b] = static_cast<std::uint8_t>(recipe.masks[i] >> (8 * b));
        }
        if (recipe.headerSize == 40)
            for (std::uint32_t mask : recipe.masks)
                Put32(info, mask);
    }
    std::vector<std::uint8_t> pixels;
    for (const auto& row : recipe.rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        // Earlier rows already end on a multiple of 4, so padding the total pads this row: a
        // 3-byte row gets one 0xEE.
        while (pixels.size() % 4)
            pixels.push_back(0xEE); // padding the reader must skip
    }
    std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size() + recipe.colorTable.size());
    std::vector<std::uint8_t> out{'B', 'M'};
    Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), recipe.colorTable.begin(), recipe.colorTable.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace gfxtest
