/*
 * Implements a vertical scroll bar that keeps total, visible, step and position counts.
 * updateThumb derives the thumb length from these counts. The bar paints its arrows and thumb from
 * nine skin pictures and falls back to drawn rectangles when pictures are missing. The setters
 * clamp the position to 0 through total minus visible, then invalidate the bar and its parent.
 * mouse() keeps hover, press and drag state in element flags: an arrow scrolls one step on
 * release, and a held left button on the track drags the thumb.
 */
#include "skin/ScrollBar.h"

#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"
#include "skin/PageClip.h"
#include "skin/SkinContext.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kDrawnPressed = 255; // a raw page pixel, as the arrows were always drawn
// Every state bit the bar sets, cleared together when the mouse leaves it.
constexpr std::uint32_t kStateBits = Element::MouseOver | Element::Pressed | ScrollBar::UpOverFlag |
                                     ScrollBar::UpPressed | ScrollBar::DownOverFlag |
                                     ScrollBar::DownPressed | ScrollBar::Dragging;
} // namespace

void ScrollBar::setPicture(int part, std::unique_ptr<CNUVImage> picture) {
    // An out-of-range part is ignored, but the thumb length is still recomputed.
    if (part >= 0 && part < kParts)
        m_pictures[part] = std::move(picture);
    updateThumb();
}

const CNUVImage* ScrollBar::picture(int part) const {
    return part >= 0 && part < kParts ? m_pictures[part].get() : nullptr;
}

int ScrollBar::arrowHeight(int part) const {
    const CNUVImage* arrow = m_pictures[part].get();
    // A missing arrow picture counts as 20 pixels high, the same height paintArrow draws in its
    // place.
    return arrow ? arrow->GetHeight() : 20;
}

int ScrollBar::upHeight() const {
    return arrowHeight(Up);
}
int ScrollBar::downHeight() const {
    return arrowHeight(Down);
}

PageRect ScrollBar::paintBounds() {
    // Arrow pictures may be wider than the bar.
    int widest = width();
    // Only the six arrow pictures count here; the thumb pieces are not measured.
    for (int part = Up; part <= DownDown; ++part)
        if (const CNUVImage* arrow = m_pictures[part].get())
            widest = std::max(widest, static_cast<int>(arrow->GetWidth()));
    const PageRect bar = rect();
    return {bar.left, bar.top, bar.left + widest - 1, bar.bottom};
}

void ScrollBar::setSize(int width, int height) {
    Element::setSize(width, height);
    updateThumb();
}

void ScrollBar::setTotal(int total) {
    total = std::max(total, 0);
    if (total != m_total)
        invalidate(); // the thumb moves, appears or goes
    m_total = total;
    updateThumb();
    // The position is clamped again because maxPosition may have shrunk: with visible 20 and
    // position 80, a new total of 50 moves it to 30.
    setPosition(m_position);
}

void ScrollBar::setVisible(int visible) {
    visible = std::max(visible, 0);
    if (visible != m_visible)
        invalidate();
    m_visible = visible;
    updateThumb();
    setPosition(m_position);
}

void ScrollBar::setPosition(int position) {
    // When everything fits, maxPosition is 0 and the position becomes 0.
    position = std::clamp(position, 0, maxPosition());
    if (position == m_position)
        return;
    m_position = position;
    // The element the bar scrolls shows other lines now.
    invalidate();
    if (parent())
        parent()->invalidate();
}

void ScrollBar::wheel(int steps) {
    // Positive steps lower the position, moving toward the top: wheel 2 with step 3 moves up 6
    // units. A step of 0 or less counts as 1.
    setPosition(m_position - steps * stepSize());
}

void ScrollBar::updateThumb() {
    // While total is 0 or below visible, the old length is kept; paint draws no thumb in that
    // case.
    if (m_total == 0 || m_total < m_visible)
        return;
    int track = height() - upHeight() - downHeight();
    // The thumb's share of the track matches visible over total: track 200, visible 20, total 100
    // gives 40. The 64-bit product keeps large counts from overflowing.
    int length = static_cast<int>(static_cast<long long>(track) * m_visible / m_total);
    length = std::max(length, std::min(kMinThumbLength, track));
    if (length != m_thumbLength) {
        m_thumbLength = length;
        invalidate();
    }
}

void ScrollBar::paintArrow(CNUVWinGPage& page, int y, int part, bool over, bool pressed) {
    int x = absX();
    // part+1 is the hover picture and part+2 the pressed one, so Down (3) uses DownOver (4) or
    // DownDown (5). A missing picture is drawn at the base picture's size.
    int shown = pressed ? part + 2 : over ? part + 1 : part;
    if (CNUVImage* picture = m_pictures[shown].get()) {
        picture->PutImage(&page, x, y);
        return;
    }
    const CNUVImage* base = m_pictures[part].get();
    int w = base ? base->GetWidth() : width();
    int h = base ? base->GetHeight() : 20;
    if (pressed)
        page.fillRect(x, y, x + w - 1, y + h - 1, kDrawnPressed);
    else if (over)
        page.fillRect(x, y, x + w - 1, y + h - 1, page.pixelFromColor(0xFFFFFF));
    else
        page.frameRect(x, y, x + w - 1, y + h - 1, page.pixelFromColor(0xFFFFFF));
}

void ScrollBar::paintThumb(CNUVWinGPage& page, int x, int y) {
    // Here the track is the travel of the thumb's top. With height 240, arrows of 20 and a thumb
    // of 40 it is 160, and position 40 out of a range of 80 puts the thumb 80 pixels below the up
    // arrow.
    int track = height() - m_thumbLength - upHeight() - downHeight();
    int range = m_total - m_visible;
    int offset =
        range > 0 ? static_cast<int>(static_cast<long long>(track) * m_position / range) : 0;
    int top = y + upHeight() + offset, bottom = top + m_thumbLength - 1;
    CNUVImage* cap = m_pictures[ThumbTop].get();
    CNUVImage* middle = m_pictures[ThumbMiddle].get();
    CNUVImage* foot = m_pictures[ThumbBottom].get();
    // Without all three pieces the thumb is an outline. A zero-height middle piece would never
    // advance the tiling loop, so it also takes this path.
    if (!cap || !middle || !foot || middle->GetHeight() == 0) {
        std::uint32_t pixel = hasFlag(Dragging) ? kDrawnPressed : page.pixelFromColor(0xFFFFFF);
        page.frameRect(x, top, x + width() - 1, bottom, pixel);
        return;
    }
    // The clip keeps the tiled middle pieces inside the thumb. The caps are drawn last, over the
    // ends of the tiling.
    PageClip clip(page, x, top, x + width() - 1, bottom);
    if (clip.empty())
        return;
    for (int my = top + cap->GetHeight(); my <= bottom; my += middle->GetHeight())
        middle->PutImage(&page, x, my);
    cap->PutImage(&page, x, top);
    foot->PutImage(&page, x, bottom + 1 - foot->GetHeight());
}

void ScrollBar::paint(CNUVWinGPage& page) {
    if (hidden())
        return;
    int x = absX(), y = absY();
    paintArrow(page, y, Up, hasFlag(UpOverFlag), hasFlag(UpPressed));
    paintArrow(page, y + height() - downHeight(), Down, hasFlag(DownOverFlag),
               hasFlag(DownPressed));
    // The thumb appears under the same condition updateThumb uses to size it.
    if (m_total != 0 && m_total >= m_visible)
        paintThumb(page, x, y);
}

bool ScrollBar::mouse(const MouseInput& input) {
    if (!contains(input.x, input.y)) {
        // Returning false lets the other elements take the mouse.
        setFlag(kStateBits, false);
        return false;
    }
    SkinContext& ctx = context();
    setFlag(MouseOver, true);
    if (input.wheel != 0)
        wheel(input.wheel);
    int top = absY();
    int upBottom = top + upHeight(), downTop = top + height() - downHeight();
    // When the arrows overlap on a short bar, the up arrow wins.
    bool overUp = input.y < upBottom, overDown = !overUp && input.y >= downTop;
    setFlag(UpOverFlag, overUp);
    setFlag(DownOverFlag, overDown);
    if (!overUp)
        setFlag(UpPressed, false);
    if (!overDown)
        setFlag(DownPressed, false);
    // An arrow acts on release. Pressing sets its flag, and releasing while still over it moves
    // one step and plays the sound. Moving off the arrow clears the flag first, which cancels the
    // click.
    if (overUp || overDown) {
        std::uint32_t pressed = overUp ? UpPressed : DownPressed;
        setFlag(Dragging, false);
        ctx.setCursorKind(1);
        if (input.left()) {
            setFlag(pressed, true);
        } else if (hasFlag(pressed)) {
            setPosition(m_position + (overUp ? -stepSize() : stepSize()));
            ctx.playEffect("button_pushed");
            setFlag(pressed, false);
        }
        return true;
    }
    // With no thumb the track does nothing.
    if (m_total == 0 || m_total < m_visible) {
        setFlag(Dragging, false);
        ctx.setCursorKind(0);
        return true;
    }
    if (!input.left()) {
        setFlag(Dragging, false);
        ctx.setCursorKind(2);
        return true;
    }
    ctx.setCursorKind(3);
    setFlag(Dragging, true);
    // The drag centres the thumb on the pointer. With track 160, range 80, upHeight 20, thumb 40
    // and the pointer 100 pixels below the top, the position becomes (100-20-20)*80/160 = 30, and
    // setPosition clamps it.
    int track = height() - m_thumbLength - upHeight() - downHeight();
    if (track > 0)
        setPosition(static_cast<int>(static_cast<long long>(m_total - m_visible) *
                                     (input.y - m_thumbLength / 2 - upHeight() - top) / track));
    else
        setPosition(0);
    return true;
}
