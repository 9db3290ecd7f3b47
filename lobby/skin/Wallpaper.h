#pragma once

#include "gfx/CNUVImage.h"

#include <cstdint>
#include <memory>

class CNUVWinGPage;

// The background of an element: a colour, a picture repeated from an
// offset, or (alpha) what lay on the page below it, darkened once.
class Wallpaper {
public:
    int offsetX = 0;
    int offsetY = 0;
    int alpha = 0;
    std::uint32_t color = 0; // 0x00RRGGBB
    std::shared_ptr<CNUVImage> picture;

    void paint(CNUVWinGPage& page, int x, int y, int width, int height);

private:
    void capture(CNUVWinGPage& page, int x, int y, int width, int height);
    bool m_captured = false;
};
