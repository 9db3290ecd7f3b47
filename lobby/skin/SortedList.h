#pragma once

#include "skin/Element.h"
#include "skin/SkinFont.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ScrollBar;

// The sorted multi-column list ("gamelist", "channellist", "playerlist"):
// rows keyed by item number, kept in the order of the sort column.
class SortedList : public Element {
public:
    static constexpr int kRowHeight = 19;
    // A release on the row of the previous release within this time is a double click.
    static constexpr std::uint32_t kDoubleClickMs = 250;
    static constexpr int AlignLeft = 0;
    static constexpr int AlignRight = 2;

    struct Column {
        std::string title;
        int width = 0;
        int align = AlignLeft;
        std::uint32_t flags = 0; // Reversed: descending
        bool rest = false;       // takes what the earlier columns leave
    };
    struct Row {
        std::vector<std::string> cells;
        std::int32_t color = -1; // -1: the list's text colour
        std::uint64_t order = 0; // insertion order, for equal sort keys
    };

    explicit SortedList(SkinContext& context) : Element(context, ElementType::List) {}

    void paint(CNUVWinGPage& page) override;
    bool mouse(const MouseInput& input) override;
    void setSize(int width, int height) override;

    // width -1: the list's width less the earlier columns.
    void addColumn(const std::string& title, int width, int align);
    void setItem(int number, const std::string& text, std::int32_t color);
    void setSubItem(int number, int column, const std::string& text);
    void setItemColor(int number, std::int32_t color);
    void removeItem(int number);
    void clearItems();
    void sortBy(int column);

    const std::vector<Column>& columns() const { return m_columns; }
    const Row* item(int number) const;
    // Item numbers in the order they are drawn.
    std::vector<int> displayOrder() const;
    int selected() const { return m_selected; }
    int hovered() const { return m_hovered; }
    int sortColumn() const { return m_sortColumn; }

    void setFont(const FontDesc& desc) { m_font = SkinFont(desc); }
    const FontDesc& font() const { return m_font.desc(); }
    void setHeaderHeight(int height) { m_headerHeight = height; }
    int headerHeight() const { return m_headerHeight; }
    void setScrollBar(ScrollBar* bar) { m_bar = bar; }
    ScrollBar* scrollBar() const { return m_bar; }
    int visibleRows() const;

private:
    void layoutColumns();
    void setHovered(int number);
    // Where an item's row is drawn; empty when it is scrolled out of sight.
    PageRect rowRect(int number) const;
    void rebuild();
    std::string sortKey(const Row& row) const;
    void paintRow(CNUVWinGPage& page, int number, const Row& row, int y);

    std::vector<Column> m_columns;
    std::map<int, Row> m_rows;
    std::vector<int> m_sorted; // ascending by sort key
    std::uint64_t m_nextOrder = 0;
    int m_sortColumn = 0;
    int m_selected = 0; // item numbers; 0: none
    int m_hovered = 0;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    int m_lastClickItem = 0;
    std::uint32_t m_lastClickTick = 0;
    bool m_hasLastClick = false;
    int m_headerHeight = 0;
    SkinFont m_font;
    ScrollBar* m_bar = nullptr;
};
