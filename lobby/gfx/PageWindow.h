#pragma once

#include "gfx/PageRect.h"

#include <span>

class CNUVWinGPage;

// The window a page is shown in. `present` hands it the finished page and
// the rectangles that changed since the last time; the window copies those
// (for a Qt window: converts them to its own pixel form and repaints them).
class PageWindow {
public:
    virtual ~PageWindow() = default;
    virtual void paintPage(const CNUVWinGPage& page, std::span<const PageRect> changed) = 0;
};
