#pragma once

#include "gfx/TextDrawer.h"

class CNUVWinGPage;

// A text drawer without a font engine, for headless use: every character is
// a cell of height / 2 by height pixels, and a character other than a blank
// is drawn as a filled box inside its cell (one pixel of space around it).
// Bold adds one pixel of width per character.
class MonoTextDrawer : public TextDrawer {
public:
    explicit MonoTextDrawer(CNUVWinGPage& page);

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
