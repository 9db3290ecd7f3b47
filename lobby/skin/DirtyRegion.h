#pragma once

#include "gfx/PageRect.h"

#include <vector>

// The parts of the window that changed since the last draw, as a few
// rectangles. Rectangles that overlap merge, and touching ones that form a
// rectangle together; beyond a handful the
// two whose union wastes least merge too, so drawing and presenting never
// walk a long list.
class DirtyRegion {
public:
    static constexpr std::size_t kMaxRects = 8;

    void add(const PageRect& rect);
    // Everything changed (a new skin, a new page).
    void addAll() { m_all = true; }
    bool all() const { return m_all; }
    bool empty() const { return !m_all && m_rects.empty(); }
    const std::vector<PageRect>& rects() const { return m_rects; }
    // The rectangles cut to `bounds` (the whole of it when everything
    // changed), and the region empty again.
    std::vector<PageRect> take(const PageRect& bounds);

private:
    void mergeCheapestPair();

    std::vector<PageRect> m_rects;
    bool m_all = false;
};
