/*
 * Draws text without a font engine by filling one box for each non-blank character on the page.
 * Its fonts carry only a height and a bold flag. Widths come from the character count alone, and
 * for the length of each drawText the drawer's own clip replaces the page's clip.
 */
#include "gfx/MonoTextDrawer.h"

#include "gfx/CNUVWinGPage.h"

#include <algorithm>

namespace {

class MonoFont : public TextFont {
public:
    // Heights below 2 are raised to 2, and a weight of 600 or more counts as bold.
    explicit MonoFont(const FontDesc& desc)
        : m_height(std::max(desc.height, 2)), m_bold(desc.weight >= 600) {}
    int height() const override { return m_height; }
    int ascent() const override { return m_height * 3 / 4; }
    // A height of 16 gives cells 8 pixels wide, 9 when bold, and an ascent of 12.
    int cellWidth() const { return m_height / 2 + (m_bold ? 1 : 0); }

private:
    int m_height;
    bool m_bold;
};

} // namespace

MonoTextDrawer::MonoTextDrawer(CNUVWinGPage& page) : m_page(page) {}

std::unique_ptr<TextFont> MonoTextDrawer::createFont(const FontDesc& desc) {
    return std::make_unique<MonoFont>(desc);
}

TextSize MonoTextDrawer::textExtent(const TextFont& font, std::string_view text) {
    const auto& mono = static_cast<const MonoFont&>(font);
    // Every byte counts as one cell, so "abc" at height 16 measures 24 by 16.
    return TextSize{mono.cellWidth() * static_cast<int>(text.size()), mono.height()};
}

void MonoTextDrawer::drawText(const TextFont& font, int x, int y, std::string_view text,
                              std::uint32_t colorRef) {
    const auto& mono = static_cast<const MonoFont&>(font);
    // A clip that lies wholly off the page draws nothing.
    if (m_clipped && (m_clipRight < 0 || m_clipBottom < 0 || m_clipLeft >= m_page.GetWidth() ||
                      m_clipTop >= m_page.GetHeight()))
        return;
    std::uint32_t pixel =
        m_page.pixelFromRGB(colorRef & 0xFF, colorRef >> 8 & 0xFF, colorRef >> 16 & 0xFF);
    // Text ignores the page's own clip rectangle, as text on a device
    // context does; only the drawer's clip applies.
    int left = m_page.GetClipLeft(), top = m_page.GetClipTop();
    int right = m_page.GetClipRight(), bottom = m_page.GetClipBottom();
    if (m_clipped)
        m_page.setClip(m_clipLeft, m_clipTop, m_clipRight, m_clipBottom);
    else
        m_page.resetClip();
    int cell = mono.cellWidth();
    for (char c : text) {
        if (c != ' ')
            m_page.fillRect(x + 1, y + 1, x + cell - 2, y + mono.height() - 2, pixel);
        x += cell;
    }
    m_page.setClip(left, top, right, bottom);
}

void MonoTextDrawer::setClip(int left, int top, int right, int bottom) {
    m_clipped = true;
    // Corners given in swapped order are sorted: (10, 0, 2, 5) clips to left 2, right 10.
    m_clipLeft = std::min(left, right);
    m_clipRight = std::max(left, right);
    m_clipTop = std::min(top, bottom);
    m_clipBottom = std::max(top, bottom);
}

void MonoTextDrawer::resetClip() {
    m_clipped = false;
}
