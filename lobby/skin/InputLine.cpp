#include "skin/InputLine.h"

#include "skin/SkinContext.h"

void InputLine::typeChar(int code) {
    if (code >= 32 && code <= 255) {
        if (m_text.size() < kMaxLength) {
            m_text.push_back(static_cast<char>(code));
            invalidate();
        }
    } else if (code == 8) {
        if (!m_text.empty()) {
            m_text.pop_back();
            invalidate();
        }
    } else if (code == 13) {
        context().queueEvent({ElementEvent::Enter, this, 0});
    }
}

void InputLine::clear() {
    if (!m_text.empty())
        invalidate();
    m_text.clear();
}

void InputLine::animate(std::uint32_t now) {
    // The blinking cursor shows in the second half of every 500 ms.
    const bool shown = now % 500 >= 250;
    if (shown != m_cursorShown) {
        m_cursorShown = shown;
        // Only the cursor comes or goes; the text before it stays. Before
        // the first paint its place is not known yet.
        if (m_cursorX < 0) {
            invalidate();
        } else {
            SkinContext& ctx = context();
            const int top = absY() + (height() - m_font.height(ctx)) / 2;
            const PageRect cursor{m_cursorX, top, m_cursorX + m_font.textWidth(ctx, "_") - 1,
                                  top + m_font.height(ctx) - 1};
            context().invalidate(inflated(cursor, kInkMargin));
        }
    }
    Element::animate(now);
}

PageRect InputLine::paintBounds() {
    // The text fits the width less 20 pixels, then comes the cursor; the
    // text's cell is centred on the line, even when the font is taller.
    const int fontHeight = m_font.height(context());
    const int top = absY() + (height() - fontHeight) / 2;
    const PageRect cell{absX(), top, absX() + width() - 1, top + fontHeight - 1};
    return inflated(rect().united(cell), kInkMargin);
}

void InputLine::paint(CNUVWinGPage& page) {
    SkinContext& ctx = context();
    // Only the end of a long text fits: leading characters give way. The
    // fewest dropped characters that make it fit, by halving.
    const int room = width() - 20;
    std::string_view text = m_text;
    std::size_t low = 0, high = text.size();
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (m_font.textWidth(ctx, text.substr(mid)) > room)
            low = mid + 1;
        else
            high = mid;
    }
    std::string shown(text.substr(low));
    m_cursorX = absX() + m_font.textWidth(ctx, shown);
    if (m_cursorShown)
        shown += '_';
    int y = absY() + (height() - m_font.height(ctx)) / 2;
    m_font.draw(ctx, absX(), y, shown, 0xFFFFFF);
    paintChildren(page);
}
