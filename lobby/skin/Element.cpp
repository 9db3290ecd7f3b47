/*
 * Implements the behaviour shared by all skin elements. Painting and mouse input go to the
 * children in order, and hidden children are skipped. Moving or resizing reports both the old and
 * the new area to the context, so the next draw clears one and fills the other. Page positions are
 * worked out by walking up the parent chain, and missing colour slots come back as -1.
 */
#include "skin/Element.h"

#include "gfx/CNUVWinGPage.h"
#include "skin/SkinContext.h"

void Element::paint(CNUVWinGPage& page) {
    paintChildren(page);
}

void Element::setSize(int width, int height) {
    // The tree bounds are used because children take their positions from this element, so they
    // move with it; invalidating before and after the change repaints both the vacated area and
    // the new one.
    m_context.invalidate(treeBounds());
    m_width = width;
    m_height = height;
    m_context.invalidate(treeBounds());
}

void Element::moveTo(int x, int y) {
    m_context.invalidate(treeBounds());
    m_x = x;
    m_y = y;
    m_context.invalidate(treeBounds());
}

PageRect Element::paintBounds() {
    return rect();
}

PageRect Element::treeBounds() {
    PageRect bounds = paintBounds();
    for (const auto& child : m_children)
        bounds = bounds.united(child->treeBounds());
    return bounds;
}

void Element::animate(std::uint32_t now) {
    for (const auto& child : m_children)
        child->animate(now);
}

void Element::invalidate() {
    m_context.invalidate(paintBounds());
}

bool Element::mouse(const MouseInput& input) {
    return mouseChildren(input);
}

int Element::absX() const {
    if (!m_parent)
        return m_x;
    // The own x counts inward from the parent's right edge. For example, with a parent at 100 of
    // width 200, an own width of 50 and x 10, the result is 240, so the right edge (289) sits 10
    // pixels inside the parent's (299).
    if (hasFlag(AlignRight))
        return m_parent->absX() + m_parent->width() - m_width - m_x;
    return m_parent->absX() + m_x;
}

int Element::absY() const {
    if (!m_parent)
        return m_y;
    if (hasFlag(AlignBottom))
        return m_parent->absY() + m_parent->height() - m_height - m_y;
    return m_parent->absY() + m_y;
}

bool Element::contains(int x, int y) const {
    int left = absX(), top = absY();
    // Half-open on the right and bottom, matching rect(), whose right edge is left + width - 1.
    return x >= left && y >= top && x < left + m_width && y < top + m_height;
}

void Element::setFlag(std::uint32_t flag, bool on) {
    const std::uint32_t flags = on ? m_flags | flag : m_flags & ~flag;
    // An unchanged flag returns early so it causes no repaint.
    if (flags == m_flags)
        return;
    m_flags = flags;
    // Every state bit (mouse over, pressed, hidden, a bar's arrows) shows.
    invalidate();
}

Element& Element::addChild(std::unique_ptr<Element> child) {
    // The parent is set before the child is stored, so the child's absX and absY resolve against
    // this element from then on.
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

Element* Element::findChild(const std::string& name) const {
    // The first child with the name wins, so later duplicates cannot be found by name.
    for (const auto& child : m_children)
        if (child->name() == name)
            return child.get();
    return nullptr;
}

std::int32_t Element::color(int slot) const {
    auto it = m_colors.find(slot);
    // -1 is the sentinel for no colour; colorOr treats any negative value as missing.
    return it == m_colors.end() ? -1 : it->second;
}

std::int32_t Element::colorOr(int slot, std::int32_t fallback) const {
    std::int32_t value = color(slot);
    return value < 0 ? fallback : value;
}

void Element::paintWallpaper(CNUVWinGPage& page) {
    if (m_wallpaper)
        m_wallpaper->paint(page, absX(), absY(), m_width, m_height);
}

void Element::paintChildren(CNUVWinGPage& page) {
    for (const auto& child : m_children)
        if (!child->hidden())
            child->paint(page);
}

bool Element::mouseChildren(const MouseInput& input) {
    bool handled = false;
    // The loop does not stop at the first child that handles the input: every visible child sees
    // each event, so each can update its own mouse-over state.
    for (const auto& child : m_children)
        if (!child->hidden() && child->mouse(input))
            handled = true;
    return handled;
}
