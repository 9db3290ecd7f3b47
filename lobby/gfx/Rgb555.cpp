/*
 * Widens 15-bit page pixels to 32-bit window pixels, one row or one page rectangle at a time. The
 * vector loop applies the same masks and shifts as Rgb555ToRgb32 to sixteen lanes at once and
 * leaves the rest to that function, so both paths give identical pixels.
 */
#include "gfx/Rgb555.h"

#include "gfx/CNUVWinGPage.h"

#include <cstring>

namespace {

using U16x16 = std::uint16_t __attribute__((vector_size(32)));
using U32x16 = std::uint32_t __attribute__((vector_size(64)));

} // namespace

// One build for every x86-64 and one for those with AVX2, chosen when the
// program loads; the vector code is the same, the compiler widens it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void ConvertRgb555Row(const std::uint16_t* source, std::uint32_t* target, std::size_t count) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        U16x16 packed;
        // Copying in and out with memcpy means neither pointer needs any alignment.
        std::memcpy(&packed, source + i, sizeof packed);
        const U32x16 p = __builtin_convertvector(packed, U32x16);
        // Each channel c becomes c << 3 | c >> 2: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 =
        // 132.
        const U32x16 out = 0xFF000000u | ((p << 9) & 0xF80000u) | ((p << 4) & 0x070000u) |
                           ((p << 6) & 0xF800u) | ((p << 1) & 0x0700u) | ((p << 3) & 0xF8u) |
                           ((p >> 2) & 0x07u);
        std::memcpy(target + i, &out, sizeof out);
    }
    for (; i < count; ++i)
        target[i] = Rgb555ToRgb32(source[i]);
}

void ConvertPageRect(const CNUVWinGPage& page, const PageRect& rect, std::uint8_t* target,
                     std::size_t targetPitch) {
    if (page.GetFormat() != 15 || !page.GetBits())
        return;
    // Clamping to the page means a rectangle partly off it converts only its visible part.
    const PageRect r = rect.intersected({0, 0, page.GetWidth() - 1, page.GetHeight() - 1});
    if (r.empty())
        return;
    for (int y = r.top; y <= r.bottom; ++y) {
        const auto* source = reinterpret_cast<const std::uint16_t*>(page.GetRow(y)) + r.left;
        auto* row =
            reinterpret_cast<std::uint32_t*>(target + static_cast<std::size_t>(y) * targetPitch);
        ConvertRgb555Row(source, row + r.left, static_cast<std::size_t>(r.width()));
    }
}
