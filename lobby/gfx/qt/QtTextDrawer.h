#pragma once

#include "gfx/TextDrawer.h"

class CNUVWinGPage;

// Draws texts with Qt's painter straight onto the page's pixel memory: the
// 15-bit page is wrapped as a QImage of Format_RGB555 (the same layout), the
// 32-bit page as Format_RGB32 and the 24-bit page as Format_BGR888.
// A QGuiApplication must exist while fonts are made or text is drawn.
class QtTextDrawer : public TextDrawer {
public:
    explicit QtTextDrawer(CNUVWinGPage& page);

    std::unique_ptr<TextFont> createFont(const FontDesc& desc) override;
    TextSize textExtent(const TextFont& font, std::string_view text) override;
    void drawText(const TextFont& font, int x, int y, std::string_view text,
                  std::uint32_t colorRef) override;
    void setClip(int left, int top, int right, int bottom) override;
    void resetClip() override;

private:
    CNUVWinGPage& m_page;
    bool m_clipped = false;
    int m_clipLeft = 0, m_clipTop = 0, m_clipRight = 0, m_clipBottom = 0;
};
