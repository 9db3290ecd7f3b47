/*
 * Gives tooltips a fixed size: one unit per byte, height 12.
 */
#include "QuietSkinHost.h"

void QuietSkinHost::tooltipTextExtent(const std::string& text, int& width, int& height) {
    width = static_cast<int>(text.size());
    height = 12;
}
