/*
 * Inclusive integer rectangles for page regions. The default one, with right and bottom at -1, is
 * empty and has area 0. An intersection may come out empty: {0, 0, 5, 5} with {10, 10, 20, 20}
 * gives {10, 10, 5, 5}, which empty() reports.
 */
#pragma once

#include <algorithm>

// An inclusive rectangle of the page.
struct PageRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool empty() const { return left > right || top > bottom; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    // The product is formed in 64 bits, so a large page cannot overflow int.
    long long area() const { return empty() ? 0 : static_cast<long long>(width()) * height(); }
    bool intersects(const PageRect& o) const {
        return !empty() && !o.empty() && left <= o.right && o.left <= right && top <= o.bottom &&
               o.top <= bottom;
    }
    PageRect intersected(const PageRect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    // The smallest rectangle around both; an empty one adds nothing.
    PageRect united(const PageRect& o) const {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    bool operator==(const PageRect&) const = default;
};
