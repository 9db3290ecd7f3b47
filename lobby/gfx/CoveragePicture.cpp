#include "gfx/CoveragePicture.h"

#include "gfx/CNUVWinGPage.h"

#include <algorithm>
#include <cstring>

namespace {

// Pixels blended at once: eight 16-bit lanes fill one SSE2 or NEON register
// (the compiler splits or emulates them where there is none).
constexpr int kLanes = 8;
using U16x8 = std::uint16_t __attribute__((vector_size(2 * kLanes)));
using U8x8 = std::uint8_t __attribute__((vector_size(kLanes)));

// Zero columns that end a span. Shorter gaps are blended, which costs less
// than starting another span (coverage 0 leaves a pixel as it is). So a span
// is followed by at least this many zeros or by the row's end, and blending
// may run on into them up to the next whole group.
constexpr int kSpanGap = 8;
static_assert(kSpanGap >= kLanes - 1);

struct Rgb {
    std::uint16_t r, g, b;
};

// value + (target - value) * a / 255, rounded; exact at a = 0 and a = 255.
// Every step fits 16 bits: 255 * 255 + 128 + 255 < 65536.
template <typename T> T Mix(T value, std::uint16_t target, T a) {
    const T x = static_cast<T>(value * (255 - a) + target * a + 128);
    return static_cast<T>(static_cast<T>(x + (x >> 8)) >> 8);
}

// Eight pixels of the 15-bit layout, branch-free. Bit 15 is kept, so
// coverage 0 changes nothing.
inline U16x8 Blend15(U16x8 p, U8x8 cov, Rgb c) {
    const auto expand = [](U16x8 v) { return v << 3 | v >> 2; };
    const U16x8 a = __builtin_convertvector(cov, U16x8);
    const U16x8 r = Mix(expand(p >> 10 & 31), c.r, a);
    const U16x8 g = Mix(expand(p >> 5 & 31), c.g, a);
    const U16x8 b = Mix(expand(p & 31), c.b, a);
    return (p & 0x8000) | (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
}

// Whole groups of eight, then the last few pixels as a group padded with
// coverage 0.
void BlendRow15(std::uint8_t* row, const std::uint8_t* cov, int n, Rgb c) {
    U16x8 px;
    U8x8 a;
    for (; n >= kLanes; n -= kLanes, row += sizeof px, cov += sizeof a) {
        std::memcpy(&px, row, sizeof px);
        std::memcpy(&a, cov, sizeof a);
        px = Blend15(px, a, c);
        std::memcpy(row, &px, sizeof px);
    }
    if (n == 0)
        return;
    const auto count = static_cast<std::size_t>(n);
    px = U16x8{};
    a = U8x8{};
    std::memcpy(&px, row, 2 * count);
    std::memcpy(&a, cov, count);
    px = Blend15(px, a, c);
    std::memcpy(row, &px, 2 * count);
}

// Blue, green, red bytes in that order, every Step bytes.
template <int Step> void BlendRowBgr(std::uint8_t* row, const std::uint8_t* cov, int n, Rgb c) {
    for (int i = 0; i < n; ++i) {
        std::uint8_t* px = row + Step * i;
        const std::uint16_t a = cov[i];
        px[0] = static_cast<std::uint8_t>(Mix<std::uint16_t>(px[0], c.b, a));
        px[1] = static_cast<std::uint8_t>(Mix<std::uint16_t>(px[1], c.g, a));
        px[2] = static_cast<std::uint8_t>(Mix<std::uint16_t>(px[2], c.r, a));
    }
}

} // namespace

void CoveragePicture::findSpans() {
    spans.clear();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* cov = coverage.data() + static_cast<std::size_t>(row) * width;
        int x = 0;
        while (true) {
            while (x < width && cov[x] == 0)
                ++x;
            if (x == width)
                break;
            const int begin = x;
            int end = x + 1;
            for (; x < width && x - end < kSpanGap; ++x)
                if (cov[x] != 0)
                    end = x + 1;
            spans.push_back(CoverageSpan{row, begin, end});
        }
    }
}

void BlendCoverage(CNUVWinGPage& page, const CoveragePicture& picture, int x, int y,
                   std::uint32_t colorRef, const PageRect& clip) {
    const int format = page.GetFormat();
    if (format != 15 && format != 24 && format != 32)
        return;
    // The picture's origin on the page and the part of the page it may touch.
    const int ox = x + picture.left;
    const int oy = y + picture.top;
    const int left = std::max(clip.left, 0);
    const int top = std::max(clip.top, 0);
    const int right = std::min(clip.right, page.GetWidth() - 1);
    const int bottom = std::min(clip.bottom, page.GetHeight() - 1);
    const Rgb c{static_cast<std::uint16_t>(colorRef & 0xFF),
                static_cast<std::uint16_t>(colorRef >> 8 & 0xFF),
                static_cast<std::uint16_t>(colorRef >> 16 & 0xFF)};
    const int bytes = format == 15 ? 2 : format == 24 ? 3 : 4;
    const int inkRight = std::min(right, ox + picture.width - 1);
    for (const CoverageSpan& span : picture.spans) {
        const int py = oy + span.row;
        if (py > bottom)
            break;
        const int from = std::max(left, ox + span.begin);
        const int to = std::min(right, ox + span.end - 1);
        if (py < top || from > to)
            continue;
        const std::uint8_t* cov = picture.coverage.data() +
                                  static_cast<std::size_t>(span.row) * picture.width + (from - ox);
        std::uint8_t* row = page.GetRow(py) + static_cast<std::size_t>(from) * bytes;
        const int n = std::min((to - from + kLanes) / kLanes * kLanes, inkRight - from + 1);
        if (format == 15)
            BlendRow15(row, cov, n, c);
        else if (format == 24)
            BlendRowBgr<3>(row, cov, n, c);
        else
            BlendRowBgr<4>(row, cov, n, c);
    }
}
