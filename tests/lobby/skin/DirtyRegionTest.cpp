/*
 * Checks DirtyRegion by adding rectangles, then calling take with the page bounds, which returns
 * the merged and clipped set and leaves the region empty. The table test covers the merge rules,
 * and the other tests cover the cap on kept rectangles and the whole-page mode.
 */
#include "skin/DirtyRegion.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Rects = std::vector<PageRect>;

TEST(DirtyRegionTest, OverlappingRectanglesAndTouchingOnesThatFormOneMergeOthersStayApart) {
    // Coordinates are inclusive, so {10, 0, 19, 9} shares an edge with {0, 0, 9, 9}, and {5, 5, 4,
    // 4} is empty because its right lies below its left.
    struct Case {
        const char* what;
        Rects added;
        Rects taken;
    } cases[] = {
        {"apart", {{0, 0, 9, 9}, {20, 0, 29, 9}}, {{0, 0, 9, 9}, {20, 0, 29, 9}}},
        {"overlapping", {{0, 0, 9, 9}, {5, 5, 14, 14}}, {{0, 0, 14, 14}}},
        {"sharing an edge", {{0, 0, 9, 9}, {10, 0, 19, 9}}, {{0, 0, 19, 9}}},
        // Merged, they would draw what did not change.
        {"touching, of other widths",
         {{0, 0, 9, 9}, {0, 10, 19, 19}},
         {{0, 0, 9, 9}, {0, 10, 19, 19}}},
        {"inside another", {{0, 0, 9, 9}, {2, 2, 3, 3}}, {{0, 0, 9, 9}}},
        // The merged rectangle reaches a third one the second did not.
        {"chained", {{0, 0, 9, 9}, {30, 0, 39, 9}, {10, 0, 29, 9}}, {{0, 0, 39, 9}}},
        {"empty ones add nothing", {{5, 5, 4, 4}, {0, 0, 1, 1}}, {{0, 0, 1, 1}}},
        {"cut to the page",
         {{-5, -5, 3, 3}, {630, 470, 700, 500}},
         {{0, 0, 3, 3}, {630, 470, 639, 479}}},
        {"wholly outside", {{700, 0, 710, 10}}, {}},
    };
    for (const Case& c : cases) {
        DirtyRegion region;
        for (const PageRect& r : c.added)
            region.add(r);
        // Every case takes with the same 640 by 480 page, so {630, 470, 700, 500} is cut to {630,
        // 470, 639, 479}.
        EXPECT_EQ(region.take({0, 0, 639, 479}), c.taken) << c.what;
        EXPECT_TRUE(region.empty()) << c.what;
    }
}

TEST(DirtyRegionTest, BeyondAHandfulTheCheapestPairMerges) {
    DirtyRegion region;
    // Eight rectangles 10 pixels apart, and a ninth only 2 pixels after the
    // last: that pair wastes least when merged.
    for (int i = 0; i < 8; ++i)
        region.add({i * 20, 0, i * 20 + 9, 9});
    region.add({152, 0, 161, 9});
    ASSERT_EQ(region.rects().size(), DirtyRegion::kMaxRects);
    const Rects taken = region.take({0, 0, 639, 479});
    // Merging 140..149 with 152..161 adds only columns 150..151 over 10 rows, 20 pixels, against
    // 100 for any 10-pixel gap.
    EXPECT_NE(std::find(taken.begin(), taken.end(), PageRect{140, 0, 161, 9}), taken.end());
}

TEST(DirtyRegionTest, EverythingGivesTheWholePageOnce) {
    DirtyRegion region;
    region.add({1, 1, 2, 2});
    region.addAll();
    region.add({3, 3, 4, 4});
    // After addAll, adds made before and after it fold into the single page rectangle.
    EXPECT_EQ(region.take({0, 0, 639, 479}), (Rects{{0, 0, 639, 479}}));
    EXPECT_TRUE(region.take({0, 0, 639, 479}).empty());
}

} // namespace
