/*
 * Keeps the chat's wrapped rows with the newest at index 0, capped at m_maxLines, and draws as
 * many as fit with the newest at the bottom. The scroll bar's position picks the newest row shown;
 * bottomLine and showBottomLine translate between that row index and the bar, which a Reversed
 * flag inverts. A selection is an anchor and an end, each a row index and byte column, shifted as
 * rows arrive so they keep marking the same text. Lobby chat adds a scroll-lock button that, when
 * on, holds the same rows in view as new ones come.
 */
#include "skin/ChatPane.h"

#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"
#include "skin/ScrollBar.h"
#include "skin/SkinContext.h"

#include <algorithm>

namespace {

// Wrapped pieces must be narrower than the pane's width less this many pixels.
constexpr int kWrapMargin = 40;
constexpr int kGameChatLineHeight = 12;

// Decides which of anchor and end comes first whichever way the mouse dragged; on one row the
// smaller column comes first.
bool before(const ChatPane::Position& a, const ChatPane::Position& b) {
    // Reading order: older lines (higher numbers) come first.
    return a.line != b.line ? a.line > b.line : a.column < b.column;
}

} // namespace

// Indices outside the array are ignored; lockPicture reads 0 to 2 for normal, hover and pressed
// with lock off, and 3 to 5 with it on.
void ChatPane::setLockPicture(int index, std::unique_ptr<CNUVImage> picture) {
    if (index >= 0 && index < kLockPictures)
        m_lockPictures[index] = std::move(picture);
}

void ChatPane::setScrollLock(bool on) {
    if (on != m_scrollLock)
        invalidate();
    m_scrollLock = on;
}

PageRect ChatPane::paintBounds() {
    // The lines start 5 pixels below the top, so the last one may reach
    // below the pane; the lock button sits beyond its bottom-right corner.
    const PageRect pane = rect();
    // With the pane's top at 100 and three rows of 14 pixels, the rows reach 100 + 5 + 42 - 1 =
    // 146, widened by the ink margin and joined with the pane.
    PageRect bounds = inflated({pane.left, pane.top, pane.right,
                                pane.top + 5 + visibleLines() * lineHeight() - 1},
                               kInkMargin)
                          .united(pane);
    if (isLobbyChat())
        for (const auto& picture : m_lockPictures)
            if (picture)
                bounds = bounds.united({pane.right + 1, pane.bottom + 1,
                                        pane.right + picture->GetWidth(),
                                        pane.bottom + picture->GetHeight()});
    return bounds;
}

int ChatPane::lineHeight() {
    if (!isLobbyChat())
        return kGameChatLineHeight;
    // At least 1, since visibleLines and positionAt divide by it.
    return std::max(1, m_font.height(context()));
}

// Only whole rows count: a 50-pixel pane with 12-pixel rows shows 4.
int ChatPane::visibleLines() {
    return height() / lineHeight();
}

// Index of the newest row shown at the bottom, 0 being the newest. A reversed bar counts from the
// other end: total 20, visible 5, position 15 gives 20 - 5 - 15 = 0.
int ChatPane::bottomLine() const {
    if (!m_bar)
        return 0;
    if (!m_bar->hasFlag(Reversed))
        return m_bar->position();
    int total = m_bar->total(), visible = m_bar->visible();
    return total > visible ? total - visible - m_bar->position() : 0;
}

// Inverse of bottomLine: clamps the row to the bar's range and converts it to a position, mirrored
// for a reversed bar.
void ChatPane::showBottomLine(int line) {
    if (!m_bar)
        return;
    line = std::clamp(line, 0, m_bar->maxPosition());
    m_bar->setPosition(m_bar->hasFlag(Reversed) ? m_bar->maxPosition() - line : line);
}

// Cuts the text into pieces narrower than the limit, each copying the given style; a cut moves
// back to just after the last blank in the piece when there is one. The first prefixLength bytes
// go to the prefix: with "Ann: " (5 bytes) and a cut at 30, the first piece has prefix 0-5 and
// text 5-30, and the next gets an empty prefix because the clamp moves prefixEnd to its start.
void ChatPane::wrap(const std::string& full, std::size_t prefixLength, std::vector<Line>& out,
                    const Line& style) {
    SkinContext& ctx = context();
    const int limit = width() - kWrapMargin;
    std::size_t start = 0;
    while (start < full.size()) {
        std::string_view rest = std::string_view(full).substr(start);
        std::size_t take = rest.size();
        if (m_font.textWidth(ctx, rest) >= limit) {
            // The longest start narrower than the limit, by halving.
            std::size_t low = 0, high = rest.size();
            while (low < high) {
                std::size_t mid = (low + high + 1) / 2;
                if (m_font.textWidth(ctx, rest.substr(0, mid)) < limit)
                    low = mid;
                else
                    high = mid - 1;
            }
            // At least one byte, so a single byte wider than the limit still advances start and
            // the loop ends.
            take = std::max<std::size_t>(low, 1);
            std::size_t blank = rest.substr(0, take).find_last_of(' ');
            if (blank != std::string_view::npos)
                take = blank + 1;
        }
        Line line = style;
        std::size_t end = start + take;
        std::size_t prefixEnd = std::clamp(prefixLength, start, end);
        line.prefix = full.substr(start, prefixEnd - start);
        line.text = full.substr(prefixEnd, end - prefixEnd);
        out.push_back(std::move(line));
        start = end;
    }
}

// Builds "sender: text", or the bare sender when text is empty, wraps it and returns how many rows
// were added; returns 0 and changes nothing when both are empty.
int ChatPane::addLine(const std::string& text, int kind, std::int32_t color, std::uint32_t flags,
                      const std::string& sender, std::int32_t senderColor) {
    std::string full;
    std::size_t prefixLength = 0;
    if (!sender.empty()) {
        full = text.empty() ? sender : sender + ": ";
        prefixLength = full.size();
    }
    full += text;
    if (full.empty())
        return 0;
    Line style;
    style.kind = kind;
    style.color = color;
    style.senderColor = senderColor;
    style.flags = flags;
    std::vector<Line> added;
    wrap(full, prefixLength, added, style);
    invalidate();

    int oldBottom = bottomLine();
    for (Line& line : added) {
        m_lines.push_front(std::move(line));
        // Each new front row pushes every older index up one, so the selection ends follow their
        // text.
        ++m_anchor.line;
        ++m_end.line;
        // Past m_maxLines the oldest row drops off; a selection end pointing at it no longer
        // exists, so the selection goes.
        if (static_cast<int>(m_lines.size()) > m_maxLines)
            m_lines.pop_back();
        int size = static_cast<int>(m_lines.size());
        if (m_anchor.line >= size || m_end.line >= size) {
            m_hasSelection = false;
            m_selecting = false;
        }
    }
    // With scroll lock, a bottom of 0 and two rows added ask for row 2, the same row that was at
    // the bottom before.
    if (m_bar) {
        m_bar->setVisible(visibleLines());
        m_bar->setTotal(static_cast<int>(m_lines.size()));
        // With scroll lock the same lines stay in view; otherwise the newest.
        showBottomLine(m_scrollLock ? oldBottom + static_cast<int>(added.size()) : 0);
    }
    return static_cast<int>(added.size());
}

void ChatPane::clear() {
    invalidate();
    m_lines.clear();
    m_hasSelection = false;
    m_selecting = false;
    if (m_bar)
        m_bar->setTotal(0);
}

// Walks from the older end to the newer, from the first position's column on its row through the
// last position's column inclusive, whole rows between; rows no longer held are skipped.
std::string ChatPane::selectedText() const {
    if (!m_hasSelection)
        return {};
    Position first = before(m_end, m_anchor) ? m_end : m_anchor;
    Position last = before(m_end, m_anchor) ? m_anchor : m_end;
    std::string out;
    for (int index = first.line; index >= last.line; --index) {
        if (index < 0 || index >= static_cast<int>(m_lines.size()))
            continue;
        std::string full = m_lines[index].full();
        std::size_t from = index == first.line ? std::size_t(first.column) : 0;
        std::size_t to = index == last.line ? std::size_t(last.column) + 1 : full.size();
        if (from < full.size())
            out += full.substr(from, std::min(to, full.size()) - from);
    }
    return out;
}

bool ChatPane::lockButtonRect(int& left, int& top, int& right, int& bottom) const {
    const CNUVImage* picture = lockPicture();
    if (!picture)
        return false;
    left = absX() + width();
    top = absY() + height();
    right = left + picture->GetWidth() - 1;
    bottom = top + picture->GetHeight() - 1;
    return true;
}

// Base 3 for lock on, plus 2 when pressed or 1 when hovered; lock on and hovered reads index 4,
// falling back to 3 when that is empty.
CNUVImage* ChatPane::lockPicture() const {
    int base = m_scrollLock ? 3 : 0;
    int state = m_lockPressed ? 2 : m_lockOver ? 1 : 0;
    if (m_lockPictures[base + state])
        return m_lockPictures[base + state].get();
    return m_lockPictures[base].get();
}

// Hovering shows a tooltip for the current setting; a press then a release inside toggles the
// lock. Leaving clears the press, so a press dragged out does nothing.
bool ChatPane::mouseLock(const MouseInput& input) {
    int left, top, right, bottom;
    bool inside = lockButtonRect(left, top, right, bottom) && input.x >= left && input.x <= right &&
                  input.y >= top && input.y <= bottom;
    if (!inside) {
        setLockState(false, false);
        return false;
    }
    SkinContext& ctx = context();
    setLockState(true, m_lockPressed);
    ctx.setCursorKind(1);
    ctx.setTooltip(ctx.text(m_scrollLock ? "ChatAutoscrollOn" : "ChatAutoscrollOff"));
    if (input.left()) {
        setLockState(true, true);
    } else if (m_lockPressed) {
        ctx.playEffect("button_pushed");
        setScrollLock(!m_scrollLock);
        setLockState(true, false);
    }
    return true;
}

void ChatPane::setLockState(bool over, bool pressed) {
    if (over != m_lockOver || pressed != m_lockPressed)
        invalidate();
    m_lockOver = over;
    m_lockPressed = pressed;
}

// Rows count down from the top, so with bottom row 0 and four visible rows, row 0 is index 3; the
// result is clamped to the held rows. The column is the first byte whose text up to and including
// it is wider than the offset, or the last byte past the end.
bool ChatPane::positionAt(int x, int y, Position& at) {
    if (m_lines.empty())
        return false;
    int row = std::max(0, (y - absY() - 4) / lineHeight());
    int index = bottomLine() + visibleLines() - 1 - row;
    at.line = std::clamp(index, 0, static_cast<int>(m_lines.size()) - 1);
    std::string full = m_lines[at.line].full();
    int offset = x - absX();
    at.column = static_cast<int>(full.size()) - 1;
    for (std::size_t k = 0; k < full.size(); ++k)
        if (m_font.textWidth(context(), std::string_view(full).substr(0, k + 1)) > offset) {
            at.column = static_cast<int>(k);
            break;
        }
    return true;
}

// A left press when not already selecting sets anchor and end together; moving while held moves
// the end, and a selection exists once the two differ. Release stops selecting but keeps the
// selection.
void ChatPane::mouseSelect(const MouseInput& input) {
    if (!input.left()) {
        m_selecting = false;
        return;
    }
    Position at;
    if (!positionAt(input.x, input.y, at))
        return;
    const bool had = m_hasSelection;
    const Position end = m_end;
    if (!m_selecting) {
        m_anchor = m_end = at;
        m_selecting = true;
        m_hasSelection = false;
    } else {
        m_end = at;
        if (m_end.line != m_anchor.line || m_end.column != m_anchor.column)
            m_hasSelection = true;
    }
    if (had != m_hasSelection ||
        (m_hasSelection && (end.line != m_end.line || end.column != m_end.column)))
        invalidate();
}

bool ChatPane::mouse(const MouseInput& input) {
    bool handled = isLobbyChat() && mouseLock(input);
    if (contains(input.x, input.y)) {
        handled = true;
        if (input.wheel != 0 && m_bar)
            m_bar->wheel(input.wheel);
        mouseSelect(input);
    } else if (!input.left()) {
        m_selecting = false;
    }
    return mouseChildren(input) || handled;
}

// Draws a row in three stretches: before the selection, the selected bytes one at a time over a
// highlight box, and after it; with no selection on this row both bounds sit at its end, so the
// first stretch is the whole row.
void ChatPane::paintLine(CNUVWinGPage& page, int index, int x, int y) {
    SkinContext& ctx = context();
    const Line& line = m_lines[index];
    std::string full = line.full();
    const std::size_t prefixEnd = line.prefix.size();
    std::size_t selFrom = full.size(), selTo = full.size();
    if (m_hasSelection) {
        Position first = before(m_end, m_anchor) ? m_end : m_anchor;
        Position last = before(m_end, m_anchor) ? m_anchor : m_end;
        if (index <= first.line && index >= last.line) {
            selFrom = index == first.line ? std::size_t(first.column) : 0;
            selTo = index == last.line ? std::size_t(last.column) + 1 : full.size();
            selFrom = std::min(selFrom, full.size());
            selTo = std::clamp(selTo, selFrom, full.size());
        }
    }
    auto drawRun = [&](std::size_t from, std::size_t to) {
        // The sender part and the text part, each in its own colour.
        std::size_t split = std::clamp(prefixEnd, from, to);
        std::int32_t senderColor = line.senderColor < 0 ? line.color : line.senderColor;
        int px = x + m_font.textWidth(ctx, std::string_view(full).substr(0, from));
        if (split > from)
            m_font.draw(ctx, px, y, std::string_view(full).substr(from, split - from),
                        textColorRef(senderColor));
        if (to > split) {
            int tx = x + m_font.textWidth(ctx, std::string_view(full).substr(0, split));
            m_font.draw(ctx, tx, y, std::string_view(full).substr(split, to - split),
                        textColorRef(line.color));
        }
    };
    drawRun(0, selFrom);
    if (selTo > selFrom) {
        std::uint32_t back =
            page.pixelFromColor(std::uint32_t(colorOr(ColorSlot::HoverBack, 0x0000FF)));
        std::uint32_t fore = textColorRef(colorOr(ColorSlot::HighlightText, 0xFFFFFF));
        int h = lineHeight();
        for (std::size_t k = selFrom; k < selTo; ++k) {
            int cx = x + m_font.textWidth(ctx, std::string_view(full).substr(0, k));
            int cw = m_font.textWidth(ctx, std::string_view(full).substr(k, 1));
            page.fillRect(cx, y, cx + cw - 1, y + h - 1, back);
            m_font.draw(ctx, cx, y, std::string_view(full).substr(k, 1), fore);
        }
    }
    drawRun(selTo, full.size());
}

void ChatPane::paint(CNUVWinGPage& page) {
    paintChildren(page);
    int x = absX(), y = absY();
    int visible = visibleLines(), h = lineHeight(), bottom = bottomLine();
    for (int i = 0; i < visible; ++i) {
        int index = bottom + i;
        if (index >= static_cast<int>(m_lines.size()))
            break;
        // Row i counted from the bottom: with four visible rows, i = 0 lands at y + 5 + 3h, the
        // lowest row.
        paintLine(page, index, x, y + 5 + (visible - i - 1) * h);
    }
    if (isLobbyChat())
        if (CNUVImage* picture = lockPicture())
            picture->PutImage(&page, x + width(), y + height());
}
