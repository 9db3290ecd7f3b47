#pragma once

#include "skin/Element.h"
#include "skin/SkinFont.h"

#include <string>
#include <vector>

class ScrollBar;

// The plain player and game lists: one text per row; the game list adds
// the player count at the right. Nothing in the lobby fills them; a skin
// may still declare them.
class SimpleList : public Element {
public:
    static constexpr int kRowHeight = 16;
    // The row's text is not clipped to the row: a font taller than the row
    // reaches below the last one.
    static constexpr int kFontSlack = 16;

    struct Entry {
        int number = 0;
        std::string text;
        int players = 0;
        int maxPlayers = 0;
    };

    SimpleList(SkinContext& context, ElementType type) : Element(context, type) {}

    void paint(CNUVWinGPage& page) override;
    PageRect paintBounds() override { return inflated(rect(), kInkMargin + kFontSlack); }
    bool mouse(const MouseInput& input) override;

    void setEntries(std::vector<Entry> entries) {
        m_entries = std::move(entries);
        invalidate();
    }
    const std::vector<Entry>& entries() const { return m_entries; }
    void setScrollBar(ScrollBar* bar) { m_bar = bar; }
    int hovered() const { return m_hovered; }

private:
    int firstRow() const;
    void setHovered(int row);

    std::vector<Entry> m_entries;
    ScrollBar* m_bar = nullptr;
    SkinFont m_font;
    int m_hovered = -1; // row index
    bool m_pressed = false;
};
