/*
 * Checks MapScroll::Clamp against a table of scroll positions, client sizes and status panel
 * widths, each case labelled by what it shows.
 */
#include "MapScroll.h"

#include <gtest/gtest.h>

namespace {

struct ScrollCase {
    const char* what;
    MapScroll in;
    int clientWidth, clientHeight, panelWidth;
    MapScroll out;
};

// The cases imply a 2400 × 1800 map: 5000 in an 800-wide view clamps to 2400 − 800 = 1600. A
// 180-wide panel raises that limit to 1780.
const ScrollCase kCases[] = {
    {"inside stays", {300, 200}, 800, 600, 0, {300, 200}},
    {"negative becomes 0", {-1, -50}, 800, 600, 0, {0, 0}},
    {"right and bottom edge without panel", {5000, 5000}, 800, 600, 0, {1600, 1200}},
    {"exactly at the edge stays", {1600, 1200}, 800, 600, 0, {1600, 1200}},
    {"panel lets the map scroll on by its width", {5000, 5000}, 800, 600, 180, {1780, 1200}},
    {"panel changes nothing below the limit", {1700, 0}, 800, 600, 180, {1700, 0}},
    {"map fits horizontally: x is 0 whatever the panel", {90, 90}, 2400, 600, 180, {0, 90}},
    {"map fits vertically: y is 0", {90, 90}, 800, 1800, 0, {90, 0}},
    {"view larger than the map", {10, 10}, 3000, 2000, 180, {0, 0}},
    {"one pixel narrower than the map", {9, 9}, 2399, 1799, 0, {1, 1}},
};

TEST(MapScrollTest, ClampsToTheMapAndTheStatusPanel) {
    for (const ScrollCase& c : kCases) {
        // Each case clamps its own copy, so the table stays unchanged.
        MapScroll scroll = c.in;
        scroll.Clamp(c.clientWidth, c.clientHeight, c.panelWidth);
        EXPECT_EQ(scroll.x, c.out.x) << c.what;
        EXPECT_EQ(scroll.y, c.out.y) << c.what;
    }
}

} // namespace
