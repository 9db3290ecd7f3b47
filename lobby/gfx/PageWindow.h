#pragma once

class CNUVWinGPage;

// The window a page is shown in. `present` hands it the finished page; the
// window copies the part it shows (for a Qt window: wraps the page's pixels
// as a 15-bit image and paints it).
class PageWindow {
public:
    virtual ~PageWindow() = default;
    virtual void paintPage(const CNUVWinGPage& page) = 0;
};
