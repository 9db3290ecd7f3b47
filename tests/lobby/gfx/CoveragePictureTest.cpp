/*
 * Tests CoveragePicture, a grid of 0-255 ink coverage with a left and top offset, whose findSpans
 * groups each row's ink into spans, and BlendCoverage, which mixes a colour into a CNUVWinGPage by
 * that coverage. The blend test compares against Blended, a per-pixel reference defined here, over
 * three page depths, nine picture widths, six placements and their clips.
 */
#include "gfx/CoveragePicture.h"

#include "gfx/CNUVWinGPage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(CoveragePicture, SpansHoldTheInkAndSkipLongGaps) {
    CoveragePicture pic;
    pic.width = 40;
    pic.height = 3;
    pic.coverage.assign(120, 0);
    pic.coverage[40 + 2] = 9; // row 1: ink at 2 and 5, a short gap between
    pic.coverage[40 + 5] = 255;
    pic.coverage[40 + 30] = 1; // and at 30, far away
    pic.coverage[80 + 39] = 7; // row 2: at the last column
    pic.findSpans();
    ASSERT_EQ(pic.spans.size(), 3u);
    // Each span is row, first column and one past the last: ink at 2 and 5 gives {1, 2, 6} with
    // the gap kept inside, while 30 starts {1, 30, 31}.
    const int expected[][3] = {{1, 2, 6}, {1, 30, 31}, {2, 39, 40}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pic.spans[i].row, expected[i][0]);
        EXPECT_EQ(pic.spans[i].begin, expected[i][1]);
        EXPECT_EQ(pic.spans[i].end, expected[i][2]);
    }
}

// A deterministic stand-in for text: runs of ink (partial, full) between
// gaps of every length up to twice the blend's group.
CoveragePicture Ink(int width, int height) {
    CoveragePicture pic;
    pic.left = -3;
    pic.top = -2;
    pic.width = width;
    pic.height = height;
    const auto size = static_cast<std::size_t>(width) * height;
    std::uint32_t seed = 12345;
    // A fixed linear congruential generator makes every run identical: runs of 0 to 10 inked
    // pixels alternate with 0 to 16 zeros, cut at width times height.
    auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
    while (pic.coverage.size() < size) {
        for (auto run = next() % 11; run > 0; --run)
            pic.coverage.push_back(next() % 3 == 0 ? 255 : static_cast<std::uint8_t>(next()));
        pic.coverage.insert(pic.coverage.end(), next() % 17, 0);
    }
    pic.coverage.resize(size);
    pic.findSpans();
    return pic;
}

int Mix(int value, int target, int a) {
    // Rounds the weighted mean: value 0, target 255 and a of 128 give 128.
    return static_cast<int>(std::lround((value * (255.0 - a) + target * a) / 255.0));
}

// One pixel blended the plain way, in the page's own layout.
std::uint32_t Blended(std::uint32_t p, int a, std::uint32_t colorRef, int format) {
    // colorRef keeps red in its low byte, while the page keeps red in its top channel, so red is
    // mixed at shift 16 or 10.
    const int r = colorRef & 0xFF, g = colorRef >> 8 & 0xFF, b = colorRef >> 16 & 0xFF;
    if (a == 0)
        return p;
    if (format == 15) {
        auto mix5 = [&](int shift, int target) {
            const int c = p >> shift & 31;
            // A 5-bit channel is widened to 8 bits by repeating its top bits (31 becomes 255),
            // blended, then cut back to 5 bits.
            return static_cast<std::uint32_t>(Mix(c << 3 | c >> 2, target, a) >> 3) << shift;
        };
        return (p & 0x8000) | mix5(10, r) | mix5(5, g) | mix5(0, b);
    }
    auto mix8 = [&](int shift, int target) {
        return static_cast<std::uint32_t>(Mix(p >> shift & 0xFF, target, a)) << shift;
    };
    return (p & 0xFF000000) | mix8(16, r) | mix8(8, g) | mix8(0, b);
}

// Every length of row, pictures cut by the clip and by each page edge: the
// grouped blend must equal the plain one pixel for pixel and leave
// everything outside the picture's ink and the clip alone.
TEST(CoveragePicture, BlendsLikeThePlainFormulaInEveryFormat) {
    struct Place {
        int x, y;
        PageRect clip;
    };
    const Place places[] = {
        {5, 4, {0, 0, 999, 999}}, {-20, -3, {0, 0, 999, 999}}, {40, 15, {0, 0, 999, 999}},
        {10, 6, {13, 7, 30, 12}}, {2, 2, {21, 0, 21, 99}},     {2, 2, {50, 50, 10, 10}},
    };
    for (int depth : {16, 24, 32}) {
        for (int width = 1; width <= 33; width += 4) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " width " << width);
            const CoveragePicture pic = Ink(width, 9);
            for (const Place& place : places) {
                CNUVWinGPage page;
                page.Create(nullptr, 57, 19, depth);
                std::vector<std::uint32_t> before;
                std::uint32_t seed = 99;
                for (int y = 0; y < 19; ++y)
                    for (int x = 0; x < 57; ++x) {
                        seed = seed * 1664525 + 1013904223;
                        // A 16-bit page gets only the high 16 bits of the seed.
                        page.setPixel(x, y, depth == 16 ? seed >> 16 : seed);
                        before.push_back(page.getPixel(x, y));
                    }
                const std::uint32_t colour = 0x0040A0F0 ^ static_cast<std::uint32_t>(width);
                BlendCoverage(page, pic, place.x, place.y, colour, place.clip);
                for (int y = 0; y < 19; ++y)
                    for (int x = 0; x < 57; ++x) {
                        // Coverage index 0 sits at place.x + pic.left, place.y + pic.top; the
                        // clip's right and bottom edges count as inside.
                        const int px = x - place.x - pic.left, py = y - place.y - pic.top;
                        const bool inside = px >= 0 && px < pic.width && py >= 0 &&
                                            py < pic.height && x >= place.clip.left &&
                                            x <= place.clip.right && y >= place.clip.top &&
                                            y <= place.clip.bottom;
                        const int a = inside ? pic.coverage[py * pic.width + px] : 0;
                        ASSERT_EQ(page.getPixel(x, y),
                                  Blended(before[y * 57 + x], a, colour, page.GetFormat()))
                            << "at " << x << "," << y << " coverage " << a;
                    }
            }
        }
    }
}

} // namespace
