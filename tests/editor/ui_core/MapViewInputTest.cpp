/*
 * Checks MapViewInput, which turns mouse, arrow and wheel input on the map view into a hovered
 * town slot and a scroll offset. From the test numbers, the map is 2400×1800 and the offset stays
 * within the map minus the visible area. The fixture builds the town records before constructing
 * the input over them, and each test calls Resize first.
 */
#include "MapViewInput.h"

#include <gtest/gtest.h>

namespace {

// Slots 0 and 1 overlap; every other slot lies far away.
TownRecords Towns() {
    // Every slot starts far away at 2000,1700, then slots 0, 1 and 5 are placed.
    TownRecords towns{};
    for (int slot = 0; slot < kMaxTowns; ++slot) {
        towns[slot].symbolX = 2000;
        towns[slot].symbolY = 1700;
    }
    towns[0].symbolX = 100;
    towns[0].symbolY = 200;
    towns[1].symbolX = 110;
    towns[1].symbolY = 210;
    towns[5].symbolX = 500;
    towns[5].symbolY = 300;
    return towns;
}

class MapViewInputTest : public ::testing::Test {
protected:
    TownRecords towns = Towns();
    MapViewInput input{towns};
};

TEST_F(MapViewInputTest, HoverBoxIncludesBothEdgesAndTheLowerIndexWins) {
    input.Resize(800, 600);
    struct Case {
        int x, y, slot;
    } cases[] = {{500, 300, 5},       {526, 326, 5}, {527, 326, kNoSlot}, {526, 327, kNoSlot},
                 {499, 300, kNoSlot}, {115, 215, 0}, {130, 230, 1}};
    for (auto c : cases) {
        input.Hover(c.x, c.y);
        EXPECT_EQ(input.State().hovered, c.slot) << c.x << "," << c.y;
    }
}

TEST_F(MapViewInputTest, HoverCountsWithTheScrollAndClampsToTheClientArea) {
    input.Resize(800, 600);
    // Each arrow step scrolls 100 pixels, so the offset is 300,100 and screen 200,200 maps to
    // 500,300.
    input.Arrow(1, 0);
    input.Arrow(1, 0);
    input.Arrow(1, 0);
    input.Arrow(0, 1);
    EXPECT_TRUE(input.Hover(200, 200)); // map 500,300
    EXPECT_EQ(input.State().hovered, 5);
    // Hover returns false here because map 510,310 still hits slot 5.
    EXPECT_FALSE(input.Hover(210, 210));
    // The point is clamped to the 800×600 client area, giving screen 0,599.
    input.Hover(-50, 5000);
    EXPECT_EQ(input.MapX(), 300);
    EXPECT_EQ(input.MapY(), 100 + 599);
}

TEST_F(MapViewInputTest, RightDragScrollsOneAndAHalfTimesTheMouseWay) {
    input.Resize(800, 600);
    // Each move scrolls 1.5 times the distance from the last anchor, truncated per step: 10 pixels
    // give 15, then 1 pixel adds 1.
    ASSERT_TRUE(input.PressRight(400, 300));
    input.DragTo(390, 300); // 10 pixels left
    EXPECT_EQ(input.State().scrollX, 15);
    input.DragTo(389, 300); // 1.5 truncates to 1
    EXPECT_EQ(input.State().scrollX, 16);
    // The move counts from 389 to −20, 409 pixels, but the stored anchor is 0, so the following
    // DragTo(0, …) adds nothing.
    input.DragTo(-20, 299); // beyond the left edge: the anchor stays 0
    EXPECT_EQ(input.State().scrollX, 16 + static_cast<int>(409 * 1.5));
    input.DragTo(0, 299);
    EXPECT_EQ(input.State().scrollX, 16 + static_cast<int>(409 * 1.5));
    // Release reports true only while a drag is active.
    EXPECT_TRUE(input.ReleaseRight());
    EXPECT_FALSE(input.ReleaseRight());
}

TEST_F(MapViewInputTest, AViewAsLargeAsTheMapStartsNoDragAndNeverScrolls) {
    // With no scroll range, dragging, arrows and the wheel all leave the offset at 0.
    input.Resize(2400, 1800);
    EXPECT_FALSE(input.PressRight(100, 100));
    input.DragTo(0, 0);
    input.Arrow(1, 1);
    input.Wheel(-120, false);
    EXPECT_EQ(input.State().scrollX, 0);
    EXPECT_EQ(input.State().scrollY, 0);
}

TEST_F(MapViewInputTest, ScrollStopsWhereTheMapMeetsTheStatusPanel) {
    input.Resize(1000, 700);
    // The panel narrows the visible map to 1000−190 = 810 pixels, so scrollX stops at 2400−810 =
    // 1590, while scrollY stops at 1800−700 = 1100.
    input.SetPanelWidth(190);
    for (int i = 0; i < 30; ++i)
        input.Arrow(1, 1);
    EXPECT_EQ(input.State().scrollX, 2400 - 1000 + 190);
    EXPECT_EQ(input.State().scrollY, 1800 - 700);
    for (int i = 0; i < 30; ++i)
        input.Arrow(-1, -1);
    EXPECT_EQ(input.State().scrollX, 0);
    EXPECT_EQ(input.State().scrollY, 0);
}

TEST_F(MapViewInputTest, WheelNotchScrollsItsDeltaUpDownOrSideways) {
    input.Resize(800, 600);
    // A negative delta scrolls down by its size, a positive one scrolls back, and the flag makes
    // it horizontal.
    input.Wheel(-240, false); // two notches down
    EXPECT_EQ(input.State().scrollY, 240);
    input.Wheel(120, false);
    EXPECT_EQ(input.State().scrollY, 120);
    input.Wheel(-120, true);
    EXPECT_EQ(input.State().scrollX, 120);
    // Small deltas are not rounded to notches: ten steps of −3 add 30, giving 120+30 = 150.
    for (int i = 0; i < 10; ++i)
        input.Wheel(-3, false); // touchpad steps
    EXPECT_EQ(input.State().scrollY, 150);
}

} // namespace
