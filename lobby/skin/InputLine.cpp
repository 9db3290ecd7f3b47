#include "skin/InputLine.h"

#include "skin/SkinContext.h"

void InputLine::typeChar(int code) {
    if (code >= 32 && code <= 255) {
        if (m_text.size() < kMaxLength)
            m_text.push_back(static_cast<char>(code));
    } else if (code == 8) {
        if (!m_text.empty())
            m_text.pop_back();
    } else if (code == 13) {
        context().queueEvent({ElementEvent::Enter, this, 0});
    }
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
    // The blinking cursor shows in the second half of every 500 ms.
    if (ctx.tickCount() % 500 >= 250)
        shown += '_';
    int y = absY() + (height() - m_font.height(ctx)) / 2;
    m_font.draw(ctx, absX(), y, shown, 0xFFFFFF);
    paintChildren(page);
}
