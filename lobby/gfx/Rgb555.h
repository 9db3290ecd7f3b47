#pragma once

#include "gfx/PageRect.h"

#include <cstddef>
#include <cstdint>

class CNUVWinGPage;

// 15-bit page pixels (red in bits 10-14, green 5-9, blue 0-4) to the 32-bit
// form windows take (0xFFRRGGBB). Each 5-bit channel widens by repeating its
// top bits below it, so 0 stays 0 and 31 becomes 255, as Qt's own
// conversion of RGB555 images does: what the window shows does not change
// with the path.
inline std::uint32_t Rgb555ToRgb32(std::uint16_t p) {
    return 0xFF000000u | ((p << 9) & 0xF80000u) | ((p << 4) & 0x070000u) | ((p << 6) & 0xF800u) |
           ((p << 1) & 0x0700u) | ((p << 3) & 0xF8u) | ((p >> 2) & 0x07u);
}

// Converts `count` pixels, sixteen at a time with vector instructions and
// the rest one by one. Neither pointer needs any alignment.
void ConvertRgb555Row(const std::uint16_t* source, std::uint32_t* target, std::size_t count);

// Converts the part of `rect` that lies on a 15-bit page into `target`, an
// image of the page's size with rows `targetPitch` bytes apart; the same
// pixel positions in both. Anything but a 15-bit page converts nothing.
void ConvertPageRect(const CNUVWinGPage& page, const PageRect& rect, std::uint8_t* target,
                     std::size_t targetPitch);
