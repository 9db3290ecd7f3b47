#include "skin/InfoPanel.h"

#include "SkinFixture.h"
#include "skin/InfoText.h"
#include "skin/ScrollBar.h"

#include <cstdio>

namespace {

// "text[colour flags]" per segment, "|" between lines.
std::string describe(const std::vector<InfoLine>& lines) {
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l)
            out += "|";
        for (const InfoSegment& s : lines[l].segments) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "%06X", s.colorRef);
            out += s.text + "[" + colour;
            if (s.bold)
                out += " B";
            if (s.underline)
                out += " U";
            if (s.align != InfoSegment::Left)
                out += s.align == InfoSegment::Right ? " R" : " Z";
            if (s.tab >= 0)
                out += " T" + std::to_string(s.tab);
            out += "]";
        }
    }
    return out;
}

TEST(InfoText, FormattingCodes) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\\C(300,0,0)red", "red[0000FF]"}, // each number limited to 255; red in the low byte
        {"\\c(0,255,16)g", "g[10FF00]"},    // codes ignore letter case
        {"a\rb\nc\r", "a[FFFFFF]|bc[FFFFFF]"},
        {"a\r\rb", "a[FFFFFF]||b[FFFFFF]"},
        {"\\Fbold\\F plain\\Kline", "bold[FFFFFF B] plain[FFFFFF]line[FFFFFF U]"},
        {"\\C(1,2,3)\\F\\Ka\\Sb", "a[030201 B U]b[FFFFFF]"},
        {"\\Lleft\\Rright\\Zmid", "left[FFFFFF]right[FFFFFF R]mid[FFFFFF Z]"},
        {"\\Rr\rs\\Nt", "r[FFFFFF R]|s[FFFFFF R]|t[FFFFFF]"}, // CR keeps the alignment, N not
        {"Host:\\T(80)Bo", "Host:[FFFFFF]Bo[FFFFFF T80]"},
        {"\\Qab\\x", "ab[FFFFFF]"},       // unknown codes vanish with their backslash
        {"x\\9 y\\", "x\\9 y\\[FFFFFF]"}, // a backslash before a non-letter is text
        {"\\Cab", "ab[FFFFFF]"},          // a colour code without numbers
        {"\\C(7", ""},                    // cut off inside the numbers
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(parseInfoText(c.text)), c.expected) << c.text;
}

class InfoPanelTest : public SkinTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(load(R"(
Animation { id = "gameinfo" x = 40 y = 0 width = 216 height = 36
    image = "frame_red.gif;frame_green.gif" speed = "100;50"
    ScrollBar { id = "sb" width = 16 }
}
)",
                         {"frame_red.gif", "frame_green.gif"}));
        panel = skin.infoPanel("gameinfo");
        ASSERT_NE(panel, nullptr);
    }
    InfoPanel* panel = nullptr;
};

TEST_F(InfoPanelTest, AnimationAdvancesOnHitTestsAndIsDrawnLeftOfThePanel) {
    const std::pair<std::uint32_t, int> steps[] = {{1000, 0}, {1099, 0}, {1100, 1},
                                                   {1149, 1}, {1150, 0}, {1400, 1}};
    for (auto [now, frame] : steps) {
        host.now = now;
        move(500, 400);
        EXPECT_EQ(panel->currentFrame(), frame) << now;
    }
    skin.drawAll(page);
    EXPECT_EQ(at(24, 0), 0x03E0u);
    EXPECT_EQ(at(25, 1), 0x03E0u);
    EXPECT_EQ(at(26, 0), 0u);
}

TEST_F(InfoPanelTest, TextReplacesTheAnimationAndNeedsTheBarOnlyWhenLong) {
    ScrollBar* bar = panel->scrollBar();
    skin.showGameInfo("\\Rab\r\\L\\F\\C(300,0,0)c");
    EXPECT_TRUE(bar->hidden());
    skin.drawAll(page);
    EXPECT_EQ(at(24, 0), 0u); // no animation frame
    // "ab" right-aligned in the 200 pixels left of the bar: cells 224..239,
    // 4 pixels below the panel's top so the first line clears the frame.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(at(226, y), 0u) << y;
    EXPECT_EQ(at(226, 12), 0x7FFFu);
    EXPECT_EQ(at(222, 12), 0u);
    // "c" bold and red, 16 pixels lower, drawn twice one pixel apart.
    EXPECT_EQ(at(41, 28), 0x7C00u);
    EXPECT_EQ(at(47, 28), 0x7C00u);

    skin.showGameInfo("1\r2\r3\r4\r5");
    EXPECT_FALSE(bar->hidden());
    EXPECT_EQ(bar->total(), 5);
    EXPECT_EQ(bar->visible(), 2);
    skin.showGameInfo("");
    EXPECT_TRUE(bar->hidden());
    page.fillRect(0, 0, 639, 479, 0);
    skin.drawAll(page);
    EXPECT_EQ(at(24, 0), 0x7C00u);
}

// Two frames that differ in a small block: a step to the next frame draws
// and presents that block, not the whole picture, and shows the frame as a
// full draw would.
TEST_F(InfoPanelTest, AFrameRedrawsOnlyWhereItDiffersFromTheOneBefore) {
    constexpr int kWidth = 64, kHeight = 48;
    // 8-bit pictures with a grey palette, made 15-bit when loaded.
    auto write = [&](const char* name, bool block) {
        const int stride = (kWidth + 3) & ~3;
        std::vector<std::uint8_t> bytes = bmpFile(kWidth, kHeight, 8, 1024);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                bytes[54 + std::size_t(i) * 4 + std::size_t(c)] = std::uint8_t(i);
        for (int y = 0; y < kHeight; ++y) // bottom-up
            for (int x = 0; x < kWidth; ++x) {
                const bool inBlock = block && x >= 10 && x <= 13 && y >= 40 && y <= 42;
                bytes[54 + 1024 + std::size_t(kHeight - 1 - y) * stride + std::size_t(x)] =
                    inBlock ? 0xFF : std::uint8_t(x * 3 + y);
            }
        testsupport::WriteBytes(skinFolder() / name, bytes);
    };
    write("plain.bmp", false);
    write("block.bmp", true);
    ASSERT_TRUE(load(R"(
Animation { id = "gameinfo" x = 40 y = 20 width = 216 height = 36
    image = "plain.bmp;block.bmp" speed = "100;100" }
)"));
    InfoPanel* info = skin.infoPanel("gameinfo");
    ASSERT_NE(info, nullptr);
    host.now = 1000;
    move(500, 400);
    skin.drawAll(page);
    const PageRect block{24 + 10, 20 + 40, 24 + 13, 20 + 42};
    for (int frame : {1, 0}) {
        host.now += 100;
        move(500, 400);
        ASSERT_EQ(info->currentFrame(), frame);
        EXPECT_EQ(skin.drawChanged(page), std::vector<PageRect>{block}) << frame;
        std::vector<std::uint32_t> drawn;
        for (int y = block.top - 1; y <= block.bottom + 1; ++y)
            for (int x = block.left - 1; x <= block.right + 1; ++x)
                drawn.push_back(at(x, y));
        skin.drawAll(page);
        auto next = drawn.begin();
        for (int y = block.top - 1; y <= block.bottom + 1; ++y)
            for (int x = block.left - 1; x <= block.right + 1; ++x)
                ASSERT_EQ(*next++, at(x, y)) << frame << ": " << x << "," << y;
    }
}

} // namespace
