#include "gfx/CoveragePicture.h"

#include "gfx/CNUVWinGPage.h"

#include <algorithm>
#include <cstring>

namespace {

struct Rgb {
    int r, g, b;
};

// value + (target - value) * a / 255, rounded.
inline int Mix(int value, int target, int a) {
    const int t = (target - value) * a + 128;
    return value + ((t + (t >> 8)) >> 8);
}

inline int Expand5(int c) {
    return c << 3 | c >> 2;
}

void BlendRow15(std::uint8_t* row, const std::uint8_t* cov, int n, Rgb c) {
    const auto full = static_cast<std::uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
    for (int i = 0; i < n; ++i) {
        const int a = cov[i];
        if (a == 0)
            continue;
        std::uint16_t p = full;
        if (a != 255) {
            std::memcpy(&p, row + 2 * i, 2);
            const int r = Mix(Expand5(p >> 10 & 31), c.r, a);
            const int g = Mix(Expand5(p >> 5 & 31), c.g, a);
            const int b = Mix(Expand5(p & 31), c.b, a);
            p = static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        }
        std::memcpy(row + 2 * i, &p, 2);
    }
}

// Blue, green, red bytes in that order, every `step` bytes.
void BlendRowBgr(std::uint8_t* row, const std::uint8_t* cov, int n, Rgb c, int step) {
    for (int i = 0; i < n; ++i, row += step) {
        const int a = cov[i];
        if (a == 0)
            continue;
        row[0] = static_cast<std::uint8_t>(Mix(row[0], c.b, a));
        row[1] = static_cast<std::uint8_t>(Mix(row[1], c.g, a));
        row[2] = static_cast<std::uint8_t>(Mix(row[2], c.r, a));
    }
}

} // namespace

void BlendCoverage(CNUVWinGPage& page, const CoveragePicture& picture, int x, int y,
                   std::uint32_t colorRef, const PageRect& clip) {
    const int format = page.GetFormat();
    if (format != 15 && format != 24 && format != 32)
        return;
    const int left = std::max({clip.left, 0, x + picture.left});
    const int top = std::max({clip.top, 0, y + picture.top});
    const int right =
        std::min({clip.right, page.GetWidth() - 1, x + picture.left + picture.width - 1});
    const int bottom =
        std::min({clip.bottom, page.GetHeight() - 1, y + picture.top + picture.height - 1});
    if (left > right || top > bottom)
        return;
    const Rgb c{static_cast<int>(colorRef & 0xFF), static_cast<int>(colorRef >> 8 & 0xFF),
                static_cast<int>(colorRef >> 16 & 0xFF)};
    const int n = right - left + 1;
    const int bytes = format == 15 ? 2 : format == 24 ? 3 : 4;
    for (int py = top; py <= bottom; ++py) {
        const std::uint8_t* cov = picture.coverage.data() +
                                  static_cast<std::size_t>(py - y - picture.top) * picture.width +
                                  (left - x - picture.left);
        std::uint8_t* row = page.GetRow(py) + static_cast<std::size_t>(left) * bytes;
        if (format == 15)
            BlendRow15(row, cov, n, c);
        else
            BlendRowBgr(row, cov, n, c, bytes);
    }
}
