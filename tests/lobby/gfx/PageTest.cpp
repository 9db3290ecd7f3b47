/*
 * Checks CNUVWinGPage from creation to presenting: bit depths, pitch and size, the 8-bit palette,
 * how colours pack into pixels and bytes, and how lines, rectangles and single pixels keep to the
 * clip. Drawn turns a page into the set of its non-zero pixels, so each shape is compared as
 * points on a freshly created, all-zero page. The LoggingTest fixture lets tests compare the exact
 * error lines that failing calls write. The last test draws through MonoTextDrawer set as the
 * page's text drawer.
 */
#include "LoggingTest.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/PageWindow.h"

#include <set>
#include <utility>

namespace {

using Points = std::set<std::pair<int, int>>;

// Every pixel of the page that is not 0.
Points Drawn(const CNUVWinGPage& page) {
    Points points;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            if (page.getPixel(x, y) != 0)
                points.insert({x, y});
    return points;
}

class PageTest : public LoggingTest {};

// Pitch is the row length in bytes, rounded up to a multiple of four: 5 bytes at 8 bits give 8,
// and 3 pixels at 24 bits give 9 and so 12. Depth 16 reports format 15, and a 0 by 0 request
// becomes a 1 by 1 page with pitch 4.
TEST_F(PageTest, CreateGivesFormatPitchAndZeroPixels) {
    struct Case {
        int depth, width, height;
        int format, pitch, realWidth, realHeight;
    } cases[] = {
        {8, 5, 2, 8, 8, 5, 2},    {15, 3, 2, 15, 8, 3, 2},  {16, 3, 2, 15, 8, 3, 2},
        {24, 3, 1, 24, 12, 3, 1}, {32, 3, 1, 32, 12, 3, 1}, {16, 0, 0, 15, 4, 1, 1},
    };
    for (const Case& c : cases) {
        CNUVWinGPage page;
        ASSERT_TRUE(page.Create(nullptr, c.width, c.height, c.depth)) << c.depth;
        EXPECT_EQ(page.GetFormat(), c.format);
        EXPECT_EQ(page.GetPitch(), c.pitch);
        EXPECT_EQ(page.GetWidth(), c.realWidth);
        EXPECT_EQ(page.GetHeight(), c.realHeight);
        EXPECT_EQ(page.GetClipRight(), c.realWidth - 1);
        EXPECT_TRUE(Drawn(page).empty());
    }
    CNUVWinGPage page;
    // 12 bits is not a supported depth, so Create fails and writes exactly one error line.
    EXPECT_FALSE(page.Create(nullptr, 4, 4, 12));
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Fehler: CNUVWinGPage.Create Unsupported Bit Depth."});
}

TEST_F(PageTest, EightBitPageKeepsSystemColoursAtBothEnds) {
    CNUVWinGPage page;
    EXPECT_EQ(page.GetLogicalPalette()[0].flags, CNUVWinGPage::kNoCollapse);
    ASSERT_TRUE(page.Create(nullptr, 2, 2, 8));
    const auto& palette = page.GetLogicalPalette();
    EXPECT_EQ(palette[255].red, 255);
    EXPECT_EQ(palette[255].flags, 0);
    EXPECT_EQ(palette[7].green, 192);
    EXPECT_EQ(palette[100].flags, CNUVWinGPage::kNoCollapse);
    EXPECT_EQ(palette[100].red, 0);

    NUVGfxPalette before;
    page.GetPalette(before);
    EXPECT_EQ(before.GetRed(255), 255);
    NUVGfxPalette colors;
    colors.SetColor(100, 1, 2, 3);
    // Only entry 100 is set here, and entry 255 then comes back as 0, so the system colour that
    // Create put there does not survive SetPalette.
    page.SetPalette(colors);
    NUVGfxPalette back;
    page.GetPalette(back);
    EXPECT_EQ(back.GetBlue(100), 3);
    EXPECT_EQ(back.GetRed(255), 0); // all 256 colours are taken
}

TEST_F(PageTest, PixelValuesFromColours) {
    CNUVWinGPage page15, page24, page32, page8;
    page15.Create(nullptr, 1, 1, 16);
    page24.Create(nullptr, 1, 1, 24);
    page32.Create(nullptr, 1, 1, 32);
    page8.Create(nullptr, 1, 1, 8);
    // 15-bit values keep the top five bits of each channel: pixelFromRGB(0xFF, 0x08, 0x07) gives
    // 31 << 10 plus 1 << 5 plus 0, which is 0x7C20. pixelFromColor takes its high byte as
    // pixelFromRGB's first channel.
    EXPECT_EQ(page15.pixelFromColor(0xFFFFFF), 0x7FFFu);
    EXPECT_EQ(page15.pixelFromColor(0x0000FF), 0x001Fu);
    EXPECT_EQ(page15.pixelFromColor(0xFF0000), 0x7C00u);
    EXPECT_EQ(page15.pixelFromColor(0x00FF00), 0x03E0u);
    EXPECT_EQ(page15.pixelFromRGB(0xFF, 0x08, 0x07), 0x7C20u);
    EXPECT_EQ(page24.pixelFromColor(0x123456), 0x123456u);
    // Only 32-bit pages put the fourth channel in the top byte. 24-bit pages drop it, and 8-bit
    // pages answer 0 for any colour.
    EXPECT_EQ(page32.pixelFromRGB(0x12, 0x34, 0x56, 0x78), 0x78123456u);
    EXPECT_EQ(page24.pixelFromRGB(0x12, 0x34, 0x56, 0x78), 0x123456u);
    EXPECT_EQ(page8.pixelFromColor(0xFFFFFF), 0u);
    EXPECT_EQ(page8.pixelFromRGB(1, 2, 3), 0u);
}

TEST_F(PageTest, PixelsAreStoredInTheirFormatsLayout) {
    CNUVWinGPage page15, page24;
    page15.Create(nullptr, 2, 1, 15);
    page24.Create(nullptr, 2, 1, 24);
    page15.setPixel(1, 0, 0x7C1F);
    page24.setPixel(1, 0, 0x112233);
    // Pixel 1 of a 15-bit row starts at byte 2, low byte first. At 24 bits it fills bytes 3 to 5.
    EXPECT_EQ(page15.GetBits()[2], 0x1F);
    EXPECT_EQ(page15.GetBits()[3], 0x7C);
    EXPECT_EQ(page24.GetBits()[3], 0x33); // blue first
    EXPECT_EQ(page24.GetBits()[5], 0x11);
}

// As the cases show, the longer axis steps one pixel at a time, and the other advances by floor(k
// * d / steps) counted from the first point. For 0,0 to 5,2, y becomes 1 at x 3 and 2 at x 5, and
// swapping the ends gives a different set.
TEST_F(PageTest, LinesFollowTheStepRuleAndTheClip) {
    struct Case {
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {1, 0, 2, 3, {{1, 0}, {1, 1}, {1, 2}, {2, 3}}},
        {3, 3, 3, 3, {{3, 3}}},
        {4, 1, 2, 1, {{2, 1}, {3, 1}, {4, 1}}},
        {6, 3, 6, 1, {{6, 1}, {6, 2}, {6, 3}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        CNUVWinGPage page;
        page.Create(nullptr, 8, 5, 16);
        page.line(c.x1, c.y1, c.x2, c.y2, 0x7FFF);
        EXPECT_EQ(Drawn(page), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    CNUVWinGPage page;
    page.Create(nullptr, 8, 5, 16);
    page.setClip(1, 0, 3, 4);
    page.line(0, 0, 5, 2, 1);
    // The clip removes points without shifting the rest: these are the unclipped line's points
    // with x from 1 to 3.
    EXPECT_EQ(Drawn(page), (Points{{1, 0}, {2, 0}, {3, 1}}));
}

TEST_F(PageTest, RectanglesAreInclusiveOrderedAndClipped) {
    CNUVWinGPage page;
    page.Create(nullptr, 6, 6, 16);
    page.fillRect(3, 2, 1, 1, 5); // reversed on both axes
    // Both corners are included: x 1 to 3 and y 1 to 2 give six pixels.
    EXPECT_EQ(Drawn(page), (Points{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));

    CNUVWinGPage framed;
    framed.Create(nullptr, 6, 6, 16);
    // frameRect draws only the border of the same inclusive square, leaving (2, 2) empty.
    framed.frameRect(3, 3, 1, 1, 5);
    EXPECT_EQ(Drawn(framed),
              (Points{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));

    CNUVWinGPage clipped;
    clipped.Create(nullptr, 6, 6, 32);
    clipped.setClip(4, 4, 2, 2); // ordered to 2..4
    clipped.fillRect(-10, 3, 100, 100, 0x00FFFFFF);
    // Only rows 3 and 4 of the clip's 2..4 are filled, because the fill starts at y 3.
    EXPECT_EQ(Drawn(clipped), (Points{{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}));
    clipped.horizontalLine(0, 1, 3, 7); // wholly left of the clip
    // setPixel keeps to the clip as well: x 5 lies to its right, so the count stays 6.
    clipped.setPixel(5, 3, 7);
    EXPECT_EQ(Drawn(clipped).size(), 6u);
}

TEST_F(PageTest, ClipIsClampedToThePage) {
    CNUVWinGPage page;
    page.Create(nullptr, 10, 8, 16);
    // Corners are ordered first and then clamped to the page, so -5..30 becomes 0..9 and -1..20
    // becomes 0..7.
    page.setClip(-5, 20, 30, -1);
    EXPECT_EQ(page.GetClipLeft(), 0);
    EXPECT_EQ(page.GetClipTop(), 0);
    EXPECT_EQ(page.GetClipRight(), 9);
    EXPECT_EQ(page.GetClipBottom(), 7);
}

TEST_F(PageTest, PresentHandsThePageAndWhatChangedToItsWindow) {
    struct Window : PageWindow {
        void paintPage(const CNUVWinGPage& page, std::span<const PageRect> changed) override {
            width = page.GetWidth();
            rects.assign(changed.begin(), changed.end());
        }
        int width = 0;
        std::vector<PageRect> rects;
    } window;
    CNUVWinGPage page;
    // With no window yet, present has nowhere to paint and returns false.
    EXPECT_FALSE(page.present());
    page.Create(&window, 7, 3, 16);
    EXPECT_TRUE(page.present());
    EXPECT_EQ(window.width, 7);
    // Called without rectangles, present hands over the whole page as one inclusive rectangle: 0,0
    // to 6,2 for a 7 by 3 page.
    EXPECT_EQ(window.rects, (std::vector<PageRect>{{0, 0, 6, 2}}));
    const PageRect part[] = {{1, 1, 2, 2}, {5, 0, 6, 0}};
    EXPECT_TRUE(page.present(part));
    EXPECT_EQ(window.rects, (std::vector<PageRect>(std::begin(part), std::end(part))));
    EXPECT_EQ(page.GetWindow(), &window);
}

TEST_F(PageTest, PaletteWithoutStorageLogsAndAnswersZero) {
    NUVGfxPalette palette;
    palette.SetColor(3, 10, 20, 30);
    NUVGfxPalette moved(std::move(palette));
    EXPECT_EQ(moved.GetGreen(3), 20);
    // A moved-from palette holds no storage, so SetColor fails and each getter answers 0, and each
    // of these calls writes its own error line.
    EXPECT_FALSE(palette.SetColor(1, 1, 1, 1)); // NOLINT: moved from on purpose
    EXPECT_EQ(palette.GetRed(1), 0);
    EXPECT_EQ(palette.GetGreen(1), 0);
    EXPECT_EQ(palette.GetBlue(1), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Fehler: NUVGfxPalette.SetColor Keine Palette da.",
                              "Fehler: NUVGfxPalette.GetRed Keine Palette da.",
                              "Fehler: NUVGfxPalette.GetGreen Keine Palette da.",
                              "Fehler: NUVGfxPalette.GetBlue Keine Palette da.",
                          }));
}

} // namespace

#include "gfx/MonoTextDrawer.h"

namespace {

TEST(MonoTextDrawer, DrawsOneBoxPerCharacterIgnoringThePageClip) {
    CNUVWinGPage page;
    page.Create(nullptr, 20, 10, 16);
    page.SetTextDrawer(std::make_unique<MonoTextDrawer>(page));
    TextDrawer* dc = page.GetDC();
    auto font = dc->createFont(FontDesc{"Arial", 6});
    // With a font 6 high, each character takes 3 pixels, so the three characters of "a b" measure
    // 9; the space draws nothing.
    EXPECT_EQ(dc->textExtent(*font, "a b").width, 9);
    EXPECT_EQ(font->height(), 6);
    // The page clip is shrunk to a single pixel to show that the drawer paints past it.
    page.setClip(0, 0, 0, 0);
    dc->drawText(*font, 1, 2, "a b", 0x0000FF); // red
    // Cells of 3 x 6 at x 1, 4, 7; boxes inside them at x 2 and 8, rows 3..6.
    EXPECT_EQ(Drawn(page),
              (Points{{2, 3}, {2, 4}, {2, 5}, {2, 6}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}));
    // Text colours put red in the lowest byte, unlike pixelFromColor, so 0x0000FF lands as the
    // 15-bit pure red 0x7C00.
    EXPECT_EQ(page.getPixel(2, 3), 0x7C00u);
    EXPECT_EQ(page.GetClipRight(), 0); // the page's clip is left as it was

    CNUVWinGPage clipped;
    clipped.Create(nullptr, 20, 10, 16);
    MonoTextDrawer mono(clipped);
    mono.setClip(0, 0, 4, 9);
    mono.drawText(*font, 1, 2, "a b", 0x0000FF);
    // The drawer's own clip, x 0 to 4, keeps the box at x 2 and cuts the one at x 8.
    EXPECT_EQ(Drawn(clipped).size(), 4u);
    mono.setClip(30, 30, 40, 40);
    // A clip lying wholly away from the text adds nothing.
    mono.drawText(*font, 1, 2, "a b", 0x0000FF);
    EXPECT_EQ(Drawn(clipped).size(), 4u);
}

} // namespace
