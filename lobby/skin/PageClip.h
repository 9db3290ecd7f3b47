#pragma once

#include "gfx/CNUVWinGPage.h"

#include <algorithm>

// Narrows the page's clip rectangle (and its text drawer's) to a rectangle
// for the lifetime of the object and puts the old one back afterwards.
class PageClip {
public:
    PageClip(CNUVWinGPage& page, int left, int top, int right, int bottom)
        : m_page(page), m_left(page.GetClipLeft()), m_top(page.GetClipTop()),
          m_right(page.GetClipRight()), m_bottom(page.GetClipBottom()) {
        int l = std::max(left, m_left), t = std::max(top, m_top);
        int r = std::min(right, m_right), b = std::min(bottom, m_bottom);
        m_empty = l > r || t > b;
        if (!m_empty) {
            page.setClip(l, t, r, b);
            if (TextDrawer* drawer = page.GetDC())
                drawer->setClip(l, t, r, b);
        }
    }
    ~PageClip() {
        if (m_empty)
            return;
        m_page.setClip(m_left, m_top, m_right, m_bottom);
        if (TextDrawer* drawer = m_page.GetDC())
            drawer->setClip(m_left, m_top, m_right, m_bottom);
    }
    PageClip(const PageClip&) = delete;
    PageClip& operator=(const PageClip&) = delete;

    // The rectangle lies outside the current clip: draw nothing.
    bool empty() const { return m_empty; }

private:
    CNUVWinGPage& m_page;
    int m_left, m_top, m_right, m_bottom;
    bool m_empty = false;
};
