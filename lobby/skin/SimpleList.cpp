/*
 * Paints the plain lists and handles their mouse input. Rows are kRowHeight high and start at the
 * scroll bar's position. The hovered row is highlighted, and the game list shows its player count
 * at the right. A left press followed by a release over a row queues a Selection event carrying
 * that entry's number.
 */
#include "skin/SimpleList.h"

#include "gfx/CNUVWinGPage.h"
#include "skin/PageClip.h"
#include "skin/ScrollBar.h"
#include "skin/SkinContext.h"

#include <cstdio>

namespace {
constexpr std::uint32_t kHoverPixel = 255; // a raw page pixel, as these lists always drew it
constexpr int kCountWidth = 40;
} // namespace

int SimpleList::firstRow() const {
    // Without a scroll bar the list always starts at its first entry.
    return m_bar ? m_bar->position() : 0;
}

void SimpleList::paint(CNUVWinGPage& page) {
    SkinContext& ctx = context();
    int x = absX(), y = absY();
    // Only whole rows are painted: a height of 50 gives 3 rows.
    int rows = height() / kRowHeight;
    std::uint32_t white = page.pixelFromColor(0xFFFFFF);
    for (int r = 0; r < rows; ++r) {
        int index = firstRow() + r;
        if (index < 0 || index >= static_cast<int>(m_entries.size()))
            break;
        const Entry& entry = m_entries[index];
        int top = y + r * kRowHeight;
        if (index == m_hovered) {
            page.fillRect(x, top, x + width() - 1, top + kRowHeight - 1, kHoverPixel);
            page.frameRect(x, top, x + width() - 1, top + kRowHeight - 1, white);
        }
        bool game = type() == ElementType::GameList;
        {
            // The game list keeps its last 40 pixels for the player count.
            PageClip clip(page, x, top, x + width() - 1 - (game ? kCountWidth : 0),
                          top + kRowHeight - 1);
            if (!clip.empty())
                m_font.draw(ctx, x + 2, top, entry.text, 0xFFFFFF);
        }
        if (game) {
            char count[32];
            // A maximum of 0 or less shows only the count, as "(3)"; otherwise it shows "(3/8)".
            if (entry.maxPlayers > 0)
                std::snprintf(count, sizeof count, "(%d/%d)", entry.players, entry.maxPlayers);
            else
                std::snprintf(count, sizeof count, "(%d)", entry.players);
            int right = x + width() - 1;
            // The count ends at the list's right edge, inside the 40 pixels the clip above kept
            // free.
            m_font.draw(ctx, right - m_font.textWidth(ctx, count), top, count, 0xFFFFFF);
        }
    }
    paintChildren(page);
}

void SimpleList::setHovered(int row) {
    if (row != m_hovered) {
        m_hovered = row;
        invalidate();
    }
}

bool SimpleList::mouse(const MouseInput& input) {
    if (!contains(input.x, input.y)) {
        setHovered(-1);
        m_pressed = false;
        // Outside the list its children still see the mouse, and their answer is returned.
        return mouseChildren(input);
    }
    if (input.wheel != 0 && m_bar)
        m_bar->wheel(input.wheel);
    // With position 5 and the pointer 35 pixels below the top, the row is 5 + 35/16 = 7; a row
    // past the last entry clears the hover.
    int row = firstRow() + (input.y - absY()) / kRowHeight;
    setHovered(row < static_cast<int>(m_entries.size()) ? row : -1);
    if (input.left()) {
        m_pressed = true;
    } else if (m_pressed) {
        // A release reports a selection only if the press also started inside the list, since
        // leaving the list clears m_pressed.
        m_pressed = false;
        if (m_hovered >= 0)
            context().queueEvent({ElementEvent::Selection, this, m_entries[m_hovered].number});
    }
    mouseChildren(input);
    return true;
}
