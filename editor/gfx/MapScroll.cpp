/*
 * Keeps the map scroll position in range: an 800-pixel client with a 200-pixel panel lets x reach
 * 2400 − 800 + 200 = 1800.
 */
#include "MapScroll.h"

#include "MapFrame.h"

#include <algorithm>

void MapScroll::Clamp(int clientWidth, int clientHeight, int panelWidth) {
    if (clientWidth >= kMapWidth || x < 0)
        x = 0;
    else
        x = std::min(x, kMapWidth - clientWidth + panelWidth);
    if (clientHeight >= kMapHeight || y < 0)
        y = 0;
    else
        y = std::min(y, kMapHeight - clientHeight);
}
