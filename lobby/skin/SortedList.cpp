/*
 * Keeps rows keyed by item number, sorts them by one column, and draws and hit-tests them one row
 * height at a time. Every change to the rows or the sort goes through rebuild, which refills
 * m_sorted in ascending key order, sets the scroll bar's total and invalidates the list.
 * displayOrder reverses that order when the sort column is marked Reversed; paint, rowRect and
 * mouse all index it from the scroll bar's position. Clicks are reported on release as queued
 * Selection, DoubleClick or RightClick events carrying the hovered item number, where 0 means no
 * item.
 */
#include "skin/SortedList.h"

#include "gfx/CNUVWinGPage.h"
#include "log/Log.h"
#include "skin/PageClip.h"
#include "skin/ScrollBar.h"
#include "skin/SkinContext.h"

#include <algorithm>

namespace {

// Upper case of the ANSI code page: ASCII and the Latin-1 letters.
char upper(char c) {
    // Only a-z and 0xE0..0xFE (except 0xF7) move down by 0x20; every other byte, including 0xFF,
    // is returned unchanged.
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return static_cast<char>(u - 0x20);
    return c;
}

// Right-aligned text (the counts) keeps this many pixels to the column's end:
// the last column ends at the scroll bar, and a count drawn up to it reads as
// part of the bar.
constexpr int kRightAlignGap = 6;
// Left-aligned text starts this far into its column.
constexpr int kLeftGap = 2;

} // namespace

void SortedList::addColumn(const std::string& title, int width, int align) {
    Column column;
    column.title = title;
    column.align = align;
    // A width of -1 marks the column to take the remaining width; layoutColumns replaces the -1
    // with that width.
    column.rest = width == -1;
    column.width = width;
    m_columns.push_back(column);
    layoutColumns();
    // Existing rows grow by one empty cell, so cell indices stay in step with the column indices.
    for (auto& [number, row] : m_rows)
        row.cells.resize(m_columns.size());
}

void SortedList::layoutColumns() {
    invalidate();
    int used = 0;
    for (Column& column : m_columns) {
        // Only columns before a rest column are subtracted, so with a list width of 300 and
        // columns 100 and -1, the second column gets 200; the width is clamped at 0 when the
        // earlier columns already fill the list.
        if (column.rest)
            column.width = std::max(0, width() - used);
        used += column.width;
    }
}

void SortedList::setSize(int w, int h) {
    Element::setSize(w, h);
    layoutColumns();
}

const SortedList::Row* SortedList::item(int number) const {
    auto it = m_rows.find(number);
    return it == m_rows.end() ? nullptr : &it->second;
}

void SortedList::setItem(int number, const std::string& text, std::int32_t color) {
    Row row;
    // At least one cell exists even before any column is added, so cells[0] is always valid.
    row.cells.assign(std::max<std::size_t>(m_columns.size(), 1), std::string());
    row.cells[0] = text;
    row.color = color;
    // Each set, including a replacement of an existing number, takes a new order, so the item
    // sorts after others with an equal key.
    row.order = m_nextOrder++;
    m_rows[number] = std::move(row);
    rebuild();
}

void SortedList::setSubItem(int number, int column, const std::string& text) {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) {
        LogLine("SLV-SSI: invalid column index (%d)", column);
        return;
    }
    // An unknown item number is ignored without logging, unlike a bad column.
    auto it = m_rows.find(number);
    if (it == m_rows.end())
        return;
    it->second.cells.resize(m_columns.size());
    it->second.cells[column] = text;
    rebuild();
}

void SortedList::setItemColor(int number, std::int32_t color) {
    auto it = m_rows.find(number);
    if (it == m_rows.end())
        return;
    it->second.color = color;
    rebuild();
}

void SortedList::removeItem(int number) {
    if (m_rows.erase(number) == 0)
        return;
    // Clear the selection and hover if they pointed at the removed item, so no stale number
    // outlives its row.
    if (m_selected == number)
        m_selected = 0;
    if (m_hovered == number)
        m_hovered = 0;
    rebuild();
}

void SortedList::clearItems() {
    m_rows.clear();
    m_selected = m_hovered = 0;
    rebuild();
}

void SortedList::sortBy(int column) {
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return;
    // Picking the current column again toggles its direction; a new column always starts ascending
    // and drops the selection and hover.
    if (column == m_sortColumn) {
        m_columns[column].flags ^= Reversed;
    } else {
        m_sortColumn = column;
        m_columns[column].flags &= ~Reversed;
        m_selected = m_hovered = 0;
    }
    rebuild();
}

std::string SortedList::sortKey(const Row& row) const {
    std::string key;
    auto append = [&key](const std::string& text) {
        for (char c : text)
            key.push_back(upper(c));
    };
    // The sort column's text comes first and the other cells follow as tie-breakers: with cells
    // {"abc", "x"} sorted by column 1, the key is "XABC".
    if (m_sortColumn < static_cast<int>(row.cells.size()))
        append(row.cells[m_sortColumn]);
    for (int i = 0; i < static_cast<int>(row.cells.size()); ++i)
        if (i != m_sortColumn)
            append(row.cells[i]);
    return key;
}

void SortedList::rebuild() {
    // Entries point into m_rows, which is not changed while they are in use.
    std::vector<std::pair<std::string, const std::pair<const int, Row>*>> keyed;
    keyed.reserve(m_rows.size());
    for (const auto& entry : m_rows)
        keyed.emplace_back(sortKey(entry.second), &entry);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        // Equal keys keep insertion order; when the column is Reversed, displayOrder reverses
        // these ties too.
        return a.second->second.order < b.second->second.order;
    });
    m_sorted.clear();
    for (const auto& [key, entry] : keyed)
        m_sorted.push_back(entry->first);
    if (m_bar)
        m_bar->setTotal(static_cast<int>(m_rows.size()));
    invalidate();
}

std::vector<int> SortedList::displayOrder() const {
    std::vector<int> order = m_sorted;
    if (m_sortColumn < static_cast<int>(m_columns.size()) &&
        (m_columns[m_sortColumn].flags & Reversed))
        std::reverse(order.begin(), order.end());
    return order;
}

int SortedList::visibleRows() const {
    // With a height of 200 and a header of 10, (200 - 10) / 19 gives 9 whole rows.
    return std::max(0, (height() - m_headerHeight) / kRowHeight);
}

void SortedList::paintRow(CNUVWinGPage& page, int number, const Row& row, int y) {
    SkinContext& ctx = context();
    int x = absX();
    // A negative row colour falls back to the list's text colour, or white if the skin sets none.
    std::int32_t textColor = row.color < 0 ? colorOr(ColorSlot::Text, 0xFFFFFF) : row.color;
    if (number == m_selected || number == m_hovered) {
        // The selected row takes priority over the hovered row; both draw their text in the
        // highlight colour.
        int slot = number == m_selected ? ColorSlot::SelectedBack : ColorSlot::HoverBack;
        std::int32_t back = colorOr(slot, slot == ColorSlot::SelectedBack ? 0x646464 : 0x0000FF);
        page.fillRect(x, y, x + width() - 1, y + kRowHeight - 1,
                      page.pixelFromColor(static_cast<std::uint32_t>(back)));
        textColor = colorOr(ColorSlot::HighlightText, 0xFFFFFF);
    }
    // Centres the font vertically within the row height.
    int textY = y + (kRowHeight - m_font.height(ctx)) / 2;
    int cellX = x;
    for (std::size_t c = 0; c < m_columns.size() && c < row.cells.size(); ++c) {
        const Column& column = m_columns[c];
        const std::string& text = row.cells[c];
        if (!text.empty() && column.width > 0) {
            // Each cell is clipped to its own column, so text never spills into the next one.
            PageClip clip(page, cellX, y, cellX + column.width - 1, y + kRowHeight - 1);
            if (!clip.empty()) {
                const bool right = column.align == AlignRight;
                // Text that fits shows as it always did; only a cut one changes.
                const std::string shown = m_font.elided(
                    ctx, text, column.width - kLeftGap - (right ? kRightAlignGap : 0));
                // The elided width subtracts kLeftGap and, for right-aligned text, kRightAlignGap,
                // so the shortened text fits between the two gaps.
                int tx = cellX + kLeftGap;
                if (right)
                    tx = cellX + column.width - kRightAlignGap - m_font.textWidth(ctx, shown);
                m_font.draw(ctx, tx, textY, shown, textColorRef(textColor));
            }
        }
        cellX += column.width;
    }
}

void SortedList::paint(CNUVWinGPage& page) {
    std::vector<int> order = displayOrder();
    int first = m_bar ? m_bar->position() : 0;
    int y = absY() + m_headerHeight, bottom = absY() + height();
    for (std::size_t i = std::size_t(std::max(first, 0)); i < order.size(); ++i) {
        // Only whole rows are drawn; a row that would cross the bottom edge is left out.
        if (y + kRowHeight > bottom)
            break;
        // rebuild runs after every change to m_rows, so each number in the order has a row and
        // at() finds it.
        paintRow(page, order[i], m_rows.at(order[i]), y);
        y += kRowHeight;
    }
    paintChildren(page);
}

PageRect SortedList::rowRect(int number) const {
    // Item number 0 means no item, so it never has a rectangle.
    if (number == 0)
        return {};
    const std::vector<int> order = displayOrder();
    const auto at = std::find(order.begin(), order.end(), number);
    // Position relative to the first visible row; it is only used after the checks below reject an
    // item that is not found.
    const int row = static_cast<int>(at - order.begin()) - (m_bar ? m_bar->position() : 0);
    const int top = absY() + m_headerHeight + row * kRowHeight;
    // Empty when the item is missing, scrolled above the top, or would not fit wholly above the
    // bottom, the same rule paint uses.
    if (at == order.end() || row < 0 || top + kRowHeight > absY() + height())
        return {};
    return {absX(), top, absX() + width() - 1, top + kRowHeight - 1};
}

void SortedList::setHovered(int number) {
    if (number == m_hovered)
        return;
    // Only the two rows change, each within its own rectangle.
    context().invalidate(rowRect(m_hovered));
    context().invalidate(rowRect(number));
    m_hovered = number;
}

bool SortedList::mouse(const MouseInput& input) {
    SkinContext& ctx = context();
    bool inside = contains(input.x, input.y);
    int rowsTop = absY() + m_headerHeight;
    // Outside the list or over its header no row is hovered. Leaving the list also drops pending
    // presses, so a button released elsewhere produces no click.
    if (!inside || input.y < rowsTop) {
        setHovered(0);
        if (!inside)
            m_leftPressed = m_rightPressed = false;
        return mouseChildren(input) || inside;
    }
    if (input.wheel != 0 && m_bar)
        m_bar->wheel(input.wheel);
    std::vector<int> order = displayOrder();
    // With the scroll position at 5 and the pointer 40 pixels below the header, 5 + 40 / 19 gives
    // display row 7.
    int row = (m_bar ? m_bar->position() : 0) + (input.y - rowsTop) / kRowHeight;
    setHovered(row >= 0 && row < static_cast<int>(order.size()) ? order[row] : 0);

    // Left clicks act on release: the press only sets m_leftPressed, and the next input without
    // the left button completes the click.
    if (input.left()) {
        m_leftPressed = true;
    } else if (m_leftPressed) {
        m_leftPressed = false;
        std::uint32_t now = ctx.tickCount();
        // Unsigned subtraction keeps the interval correct when the tick count wraps; a release on
        // the same item within kDoubleClickMs counts as a double click.
        bool twice = m_hasLastClick && m_lastClickItem == m_hovered &&
                     now - m_lastClickTick < kDoubleClickMs;
        // A release below the last row still queues an event, carrying item 0, and clears the
        // selection.
        ctx.queueEvent(
            {twice ? ElementEvent::DoubleClick : ElementEvent::Selection, this, m_hovered});
        if (m_selected != m_hovered) {
            // Both rectangles are computed before m_selected changes, so the old selection's row
            // is the one repainted.
            context().invalidate(rowRect(m_selected));
            context().invalidate(rowRect(m_hovered));
        }
        m_selected = m_hovered;
        m_lastClickItem = m_hovered;
        m_lastClickTick = now;
        m_hasLastClick = true;
    }
    // Right clicks also act on release and leave the selection unchanged.
    if (input.right()) {
        m_rightPressed = true;
    } else if (m_rightPressed) {
        m_rightPressed = false;
        ctx.queueEvent({ElementEvent::RightClick, this, m_hovered});
    }
    mouseChildren(input);
    return true;
}
