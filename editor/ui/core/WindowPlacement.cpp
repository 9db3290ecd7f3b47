/*
 * Example: an available area of 1920 × 1040 at 0,0 gives the 1280 × 860 window at 320,90, not
 * maximised. An area of 1024 × 768 gives the whole area, maximised.
 */
#include "WindowPlacement.h"

WindowPlacement PlaceFirstWindow(const ScreenArea& available) {
    if (available.width >= kFirstWindowWidth + kFrameAllowanceWidth &&
        available.height >= kFirstWindowHeight + kFrameAllowanceHeight)
        return {{available.x + (available.width - kFirstWindowWidth) / 2,
                 available.y + (available.height - kFirstWindowHeight) / 2, kFirstWindowWidth,
                 kFirstWindowHeight},
                false};
    return {available, true};
}
