/*
 * Runs QtTextDrawer against real pages. It checks that text lands in page memory in the given
 * colour and within its measured box, that widths add up, that clips limit drawing, and that
 * 32-bit pages work. It also checks that cached drawing matches drawing with Caching::Off. Every
 * test calls App() first so that one QGuiApplication exists before any font is made. Changed finds
 * the box and count of pixels that differ from a background value, while Channels and DrawFrame
 * compare whole frames across depths.
 */
#include "gfx/qt/QtTextDrawer.h"

#include "gfx/CNUVWinGPage.h"

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// All three are statics because the application is built once per process and keeps referring to
// argc and argv, so they must outlive it.
QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "morvex_gfx_qt_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

struct Bounds {
    // The start values lie beyond any page, so the first differing pixel sets all four edges. A
    // count of 0 means nothing differed.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// The pixels that differ from the background.
Bounds Changed(const CNUVWinGPage& page, std::uint32_t background) {
    Bounds b;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            if (page.getPixel(x, y) != background) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

class QtTextDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        m_page.Create(nullptr, 200, 60, 16);
        m_page.SetTextDrawer(std::make_unique<QtTextDrawer>(m_page));
        m_font = m_page.GetDC()->createFont(FontDesc{"Arial", 16});
    }
    CNUVWinGPage m_page;
    std::unique_ptr<TextFont> m_font;
};

TEST_F(QtTextDrawerTest, DrawsOnThePageMemoryInTheTextColour) {
    TextDrawer* dc = m_page.GetDC();
    dc->drawText(*m_font, 10, 20, "Hello", 0x000000FF); // lowest byte is red
    Bounds b = Changed(m_page, 0);
    ASSERT_GT(b.count, 20);
    EXPECT_GE(b.left, 10);
    EXPECT_GE(b.top, 20);
    EXPECT_LE(b.right, 10 + dc->textWidth(*m_font, "Hello"));
    EXPECT_LE(b.bottom, 20 + m_font->height());
    // Fully covered pixels are pure red in the 15-bit layout.
    bool pureRed = false;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x) {
            std::uint32_t p = m_page.getPixel(x, y);
            pureRed |= p == 0x7C00;
            // 0x03FF masks the green and blue bits of the 15-bit layout. Blended edge pixels may
            // hold weaker red over the black page, but nothing else.
            EXPECT_EQ(p & 0x03FF, 0u) << "only red may appear";
        }
    EXPECT_TRUE(pureRed);
}

TEST_F(QtTextDrawerTest, MeasuresAndClips) {
    TextDrawer* dc = m_page.GetDC();
    TextSize one = dc->textExtent(*m_font, "W");
    TextSize three = dc->textExtent(*m_font, "WWW");
    EXPECT_GT(one.width, 0);
    EXPECT_EQ(three.width, 3 * one.width);
    EXPECT_EQ(three.height, m_font->height());
    EXPECT_GE(m_font->height(), 16);
    EXPECT_EQ(dc->textWidth(*m_font, ""), 0);
    // Windows-1252: 0x80 is the euro sign, not a control character.
    EXPECT_GT(dc->textWidth(*m_font, "\x80"), 0);

    auto bold = dc->createFont(FontDesc{"Arial", 16, 700});
    EXPECT_GT(dc->textWidth(*bold, "Hello world"), dc->textWidth(*m_font, "Hello world"));

    // The page is painted white so black text shows. With the clip ending at x 14, no changed
    // pixel may lie further right; after resetClip, the same text reaches past it.
    m_page.fillRect(0, 0, 199, 59, 0x7FFF);
    dc->setClip(0, 0, 14, 59);
    dc->drawText(*m_font, 10, 10, "WWWW", 0);
    Bounds b = Changed(m_page, 0x7FFF);
    ASSERT_GT(b.count, 0);
    EXPECT_LE(b.right, 14);
    dc->resetClip();
    dc->drawText(*m_font, 10, 10, "WWWW", 0);
    EXPECT_GT(Changed(m_page, 0x7FFF).right, 14);
}

TEST_F(QtTextDrawerTest, DrawsOnThirtyTwoBitPages) {
    CNUVWinGPage page;
    page.Create(nullptr, 50, 30, 32);
    QtTextDrawer dc(page);
    dc.drawText(*m_font, 2, 2, "Ab", 0x00FF0000); // blue
    Bounds b = Changed(page, 0);
    ASSERT_GT(b.count, 0);
    // On 32-bit pages blue is the lowest byte, so the red and green bytes under 0x00FFFF00 must
    // stay zero.
    EXPECT_EQ(page.getPixel(b.left, b.top) & 0x00FFFF00, 0u);
}

// Channels of a pixel in 8-bit steps of the page's format (5-bit for 15).
std::array<int, 3> Channels(const CNUVWinGPage& page, int x, int y) {
    const std::uint32_t p = page.getPixel(x, y);
    // Depth 16 pages report format 15, so they take this branch with five bits per channel.
    if (page.GetFormat() == 15)
        return {int(p >> 10 & 31), int(p >> 5 & 31), int(p & 31)};
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

// A frame of texts over a gradient: several fonts and colours, a clipped
// text, texts leaving the page and a Windows-1252 text. Texts do not overlap:
// each blend may round by one step, and overlaps would add those up.
constexpr int kFrameWidth = 240, kFrameHeight = 330;

void DrawFrame(CNUVWinGPage& page, TextDrawer& dc) {
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            page.setPixel(x, y, page.pixelFromRGB(std::uint8_t(x), std::uint8_t(y * 3), 90));
    const FontDesc fonts[] = {{"Arial", 12}, {"Arial", 16, 700}, {"Arial", 14, 400, true, true}};
    const std::uint32_t colours[] = {0x00FFFFFF, 0x000000FF, 0x0020C0C0, 0x00000000};
    const int edges[][2] = {{190, 305}, {-20, 305}, {100, kFrameHeight - 8}};
    // Rows start at -6 so the first text is cut by the top edge, and its x of y % 40 - 10 is -16,
    // off the left edge.
    int y = -6;
    for (int i = 0; i < 3; ++i) {
        auto font = dc.createFont(fonts[i]);
        for (std::uint32_t colour : colours) {
            dc.drawText(*font, y % 40 - 10, y, "Salt, cloth \x80 and beer", colour);
            // This rounds y + 6 up to the next multiple of 20: -6 gives 20, then 40, 60 and 80.
            // Each font thus takes 20-row bands, then a clipped band and a jump of 20, and the
            // three fonts start at -6, 100 and 200.
            y = (y + 26) / 20 * 20;
        }
        // The clip spans x 30 to 90 and the 20 rows of this band, cutting both ends of the text
        // drawn from x 20.
        dc.setClip(30, y, 90, y + 19);
        dc.drawText(*font, 20, y, "Clipped within", 0x00E8F0F0);
        dc.resetClip();
        y += 20;
        // The x values 190 and -20 push text past the right and left edges, and kFrameHeight - 8
        // pushes it past the bottom.
        dc.drawText(*font, edges[i][0], edges[i][1], "off the edge", 0x00C0FFC0);
    }
}

TEST(QtTextDrawerCache, CachedFramesMatchDirectDrawing) {
    App();
    for (int depth : {16, 24, 32}) {
        SCOPED_TRACE(depth);
        CNUVWinGPage direct, cached;
        direct.Create(nullptr, kFrameWidth, kFrameHeight, depth);
        cached.Create(nullptr, kFrameWidth, kFrameHeight, depth);
        QtTextDrawer directDc(direct, QtTextDrawer::Caching::Off);
        QtTextDrawer cachedDc(cached);
        DrawFrame(direct, directDc);
        DrawFrame(cached, cachedDc);
        int worst = 0, inked = 0;
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                const auto a = Channels(direct, x, y), b = Channels(cached, x, y);
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(a[c] - b[c]));
                inked += direct.getPixel(x, y) !=
                         direct.pixelFromRGB(std::uint8_t(x), std::uint8_t(y * 3), 90);
            }
        EXPECT_LE(worst, 1);
        EXPECT_GT(inked, 1000) << "the frame must hold text";

        // The second frame comes from the caches only and must not differ.
        std::vector<std::uint8_t> first(cached.GetBits(),
                                        cached.GetBits() + kFrameHeight * cached.GetPitch());
        // DrawFrame repaints the background first, so the page starts from the same pixels as the
        // first time.
        DrawFrame(cached, cachedDc);
        EXPECT_EQ(std::vector<std::uint8_t>(cached.GetBits(),
                                            cached.GetBits() + kFrameHeight * cached.GetPitch()),
                  first);
    }
}

TEST(QtTextDrawerCache, WidthsStayRightForEveryFont) {
    App();
    CNUVWinGPage page;
    page.Create(nullptr, 10, 10, 16);
    QtTextDrawer dc(page);
    auto small = dc.createFont(FontDesc{"Arial", 10});
    const int smallWidth = dc.textWidth(*small, "Harbour");
    small.reset();
    // A new font may take the old one's address; its widths are its own.
    auto large = dc.createFont(FontDesc{"Arial", 30});
    // The 30-point font must measure wider than the 10-point width, and measuring it twice must
    // give the same answer.
    EXPECT_GT(dc.textWidth(*large, "Harbour"), smallWidth);
    EXPECT_EQ(dc.textWidth(*large, "Harbour"), dc.textWidth(*large, "Harbour"));
}

} // namespace
