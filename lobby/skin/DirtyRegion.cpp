#include "skin/DirtyRegion.h"

namespace {

long long waste(const PageRect& a, const PageRect& b) {
    return a.united(b).area() - a.area() - b.area();
}

// Overlapping rectangles merge, and touching ones that make a rectangle
// together: one rectangle draws and presents cheaper than two that share an
// edge. Touching ones of other widths stay apart (an animation's bands of
// change), or their union would draw what did not change.
bool mergesWith(const PageRect& a, const PageRect& b) {
    if (a.intersects(b))
        return true;
    const bool touching = a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 &&
                          b.top <= a.bottom + 1;
    return touching && waste(a, b) == 0;
}

} // namespace

void DirtyRegion::add(const PageRect& rect) {
    if (m_all || rect.empty())
        return;
    PageRect grown = rect;
    // A merged rectangle may reach others it did not reach before.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < m_rects.size(); ++i)
            if (mergesWith(m_rects[i], grown)) {
                grown = grown.united(m_rects[i]);
                m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
    }
    m_rects.push_back(grown);
    if (m_rects.size() > kMaxRects)
        mergeCheapestPair();
}

void DirtyRegion::mergeCheapestPair() {
    std::size_t bestA = 0, bestB = 1;
    long long best = waste(m_rects[0], m_rects[1]);
    for (std::size_t a = 0; a < m_rects.size(); ++a)
        for (std::size_t b = a + 1; b < m_rects.size(); ++b)
            if (long long w = waste(m_rects[a], m_rects[b]); w < best) {
                best = w;
                bestA = a;
                bestB = b;
            }
    const PageRect merged = m_rects[bestA].united(m_rects[bestB]);
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(bestA));
    add(merged);
}

std::vector<PageRect> DirtyRegion::take(const PageRect& bounds) {
    std::vector<PageRect> out;
    if (m_all) {
        if (!bounds.empty())
            out.push_back(bounds);
    } else {
        for (const PageRect& rect : m_rects)
            if (PageRect cut = rect.intersected(bounds); !cut.empty())
                out.push_back(cut);
    }
    m_rects.clear();
    m_all = false;
    return out;
}
