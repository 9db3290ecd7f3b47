#pragma once

#include <cstdint>
#include <vector>

namespace gfxtest {

// A GIF file made with giflib's encoder, so the decoder is checked against
// an independent writer.
struct GifRecipe {
    int width = 1;
    int height = 1;
    std::vector<std::uint8_t> indices; // width * height, rows top to bottom
    // Global colour table as r, g, b triples; its entry count must be a
    // power of two from 2 to 256. Empty: no global table.
    std::vector<std::uint8_t> colors;
    int transparentIndex = -1;               // written with the transparency bit set
    bool controlWithoutTransparency = false; // a control block with the bit clear
    bool interlaced = false;
    bool secondImage = false; // a second image of all index 1 follows
};

std::vector<std::uint8_t> MakeGif(const GifRecipe& recipe);

} // namespace gfxtest
