#include "gfx/qt/QtTextDrawer.h"

#include "gfx/CNUVWinGPage.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "morvex_gfx_qt_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

struct Bounds {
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
    EXPECT_EQ(page.getPixel(b.left, b.top) & 0x00FFFF00, 0u);
}

} // namespace
