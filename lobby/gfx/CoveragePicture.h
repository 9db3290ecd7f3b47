#pragma once

#include "gfx/PageRect.h"

#include <cstdint>
#include <vector>

class CNUVWinGPage;

// Columns [begin, end) of one row of a coverage picture that hold ink.
struct CoverageSpan {
    int row = 0;
    int begin = 0;
    int end = 0;
};

// A drawn text kept as its coverage (0 none to 255 full, one byte a pixel,
// rows top down), placed relative to the text cell's top-left corner.
// Most of a text's box is empty; the spans, rows top down, say where the
// ink is, so blending skips the rest.
struct CoveragePicture {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    std::vector<CoverageSpan> spans;

    // Sets spans from coverage. Gaps of fewer than eight zeros stay inside a
    // span, as blending them is cheaper than starting another span; so each
    // span is followed by eight zeros or the row's end, which BlendCoverage
    // relies on. Call it whenever coverage changes.
    void findSpans();
};

// Blends the picture in colorRef (0x00BBGGRR) onto a 15-, 24- or 32-bit page
// with its cell at (x, y), inside clip and the page: every channel moves from
// the page's value towards the colour's by the coverage.
void BlendCoverage(CNUVWinGPage& page, const CoveragePicture& picture, int x, int y,
                   std::uint32_t colorRef, const PageRect& clip);
