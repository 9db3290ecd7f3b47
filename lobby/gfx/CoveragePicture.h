#pragma once

#include <cstdint>
#include <vector>

class CNUVWinGPage;

// A drawn text kept as its coverage (0 none to 255 full, one byte a pixel,
// rows top down), placed relative to the text cell's top-left corner.
struct CoveragePicture {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// An inclusive rectangle of the page.
struct PageRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

// Blends the picture in colorRef (0x00BBGGRR) onto a 15-, 24- or 32-bit page
// with its cell at (x, y), inside clip and the page: every channel moves from
// the page's value towards the colour's by the coverage.
void BlendCoverage(CNUVWinGPage& page, const CoveragePicture& picture, int x, int y,
                   std::uint32_t colorRef, const PageRect& clip);
