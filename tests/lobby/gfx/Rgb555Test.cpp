#include "gfx/Rgb555.h"

#include "gfx/CNUVWinGPage.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Each channel on its own: 5 bits widened to 8 by repeating the top bits.
std::uint32_t Reference(std::uint16_t p) {
    auto widen = [](unsigned c) { return (c << 3) | (c >> 2); };
    const unsigned r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return 0xFF000000u | widen(r) << 16 | widen(g) << 8 | widen(b);
}

TEST(Rgb555Test, EveryPixelValueWidensEachChannel) {
    // Bit 15 is no colour and must not leak into one.
    for (unsigned p = 0; p <= 0xFFFF; ++p)
        ASSERT_EQ(Rgb555ToRgb32(static_cast<std::uint16_t>(p)), Reference(p & 0x7FFF)) << p;
    EXPECT_EQ(Rgb555ToRgb32(0x7FFF), 0xFFFFFFFFu);
    EXPECT_EQ(Rgb555ToRgb32(0x001F), 0xFF0000FFu);
}

// Rows of every length mod 16 (the vector step) and a few beyond, read and
// written at odd element offsets, with guards around the target that must
// stay untouched.
TEST(Rgb555Test, RowsOfEveryLengthAndOffsetMatchTheFormula) {
    std::mt19937 random(7);
    std::vector<std::uint16_t> source(80);
    for (auto& p : source)
        p = static_cast<std::uint16_t>(random());
    constexpr std::uint32_t kGuard = 0x12345678;
    for (std::size_t length = 0; length <= 49; ++length)
        for (std::size_t from : {0, 1, 3})
            for (std::size_t to : {0, 1, 5}) {
                SCOPED_TRACE(testing::Message() << length << " from " << from << " to " << to);
                std::vector<std::uint32_t> target(length + 8, kGuard);
                ConvertRgb555Row(source.data() + from, target.data() + to, length);
                for (std::size_t i = 0; i < target.size(); ++i) {
                    const bool inside = i >= to && i < to + length;
                    ASSERT_EQ(target[i],
                              inside ? Reference(source[from + i - to] & 0x7FFF) : kGuard)
                        << i;
                }
            }
}

TEST(Rgb555Test, PageRectangleConvertsOnlyItsPixels) {
    CNUVWinGPage page;
    ASSERT_TRUE(page.Create(nullptr, 37, 9, 16));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x)
            page.setPixel(x, y, static_cast<std::uint32_t>(x * 900 + y * 31) & 0x7FFF);
    constexpr std::size_t kPitch = 40 * 4;
    std::vector<std::uint8_t> target(kPitch * 9, 0);
    // Reaches past the page's right and bottom edges: cut to the page.
    ConvertPageRect(page, {3, 2, 50, 20}, target.data(), kPitch);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint32_t got;
            std::memcpy(&got, target.data() + y * kPitch + x * 4, 4);
            const bool inside = x >= 3 && x < 37 && y >= 2;
            ASSERT_EQ(got, inside ? Reference(static_cast<std::uint16_t>(page.getPixel(x, y))) : 0u)
                << x << "," << y;
        }
}

} // namespace
