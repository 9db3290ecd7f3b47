/*
 * Checks how WindowRegion is built from a keyed picture and how its rectangles combine. Rects are
 * {left, top, right, bottom}, with right and bottom exclusive, and are listed row band by row
 * band.
 */
#include "skin/WindowRegion.h"

#include "gfx/CNUVImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Rect = WindowRegion::Rect;
using ::testing::ElementsAre;

TEST(WindowRegion, RunsOfPixelsOtherThanTheKeyColour) {
    // Rows: K . . K .   /   . . . . .   /   K K K K K
    CNUVImage picture;
    ASSERT_TRUE(picture.Set(5, 3, 15));
    auto* pixels = reinterpret_cast<std::uint16_t*>(picture.GetData());
    const std::uint16_t key = 0x7C1F;
    // Indices run row by row in the 5-wide picture: 0 and 3 are in row 0, and 10 to 14 fill row 2,
    // which therefore adds no rect.
    const int keyed[] = {0, 3, 10, 11, 12, 13, 14};
    for (int i : keyed)
        pixels[i] = key;
    // The offset (10,20) shifts every rect, so row 0's run at x 1..2 becomes {11,20,13,21}.
    WindowRegion region = WindowRegion::fromPicture(picture, key, 10, 20);
    EXPECT_THAT(region.rects(),
                ElementsAre(Rect{11, 20, 13, 21}, Rect{14, 20, 15, 21}, Rect{10, 21, 15, 22}));
    EXPECT_TRUE(region.contains(12, 20));
    EXPECT_FALSE(region.contains(13, 20));
    EXPECT_FALSE(region.contains(12, 22));
}

TEST(WindowRegion, ExclusiveOrAndUnion) {
    WindowRegion region;
    region.xorRect({0, 0, 10, 2});
    // Row 1 keeps 0..4 and 10..14 as separate runs.
    region.xorRect({5, 1, 15, 3}); // the overlap (5..9, row 1) drops out
    EXPECT_THAT(region.rects(), ElementsAre(Rect{0, 0, 10, 1}, Rect{0, 1, 5, 2}, Rect{10, 1, 15, 2},
                                            Rect{5, 2, 15, 3}));
    WindowRegion other;
    other.xorRect({3, 1, 12, 2});
    // Uniting with 3..11 on row 1 bridges the gap and merges the row into one run, 0..15.
    region.unite(other);
    EXPECT_THAT(region.rects(),
                ElementsAre(Rect{0, 0, 10, 1}, Rect{0, 1, 15, 2}, Rect{5, 2, 15, 3}));
    region.xorRect({0, 0, 10, 1});
    EXPECT_FALSE(region.contains(0, 0));
    EXPECT_FALSE(region.empty());
}

} // namespace
