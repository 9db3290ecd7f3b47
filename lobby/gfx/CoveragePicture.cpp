#include "gfx/CoveragePicture.h"

#include "gfx/CNUVWinGPage.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Every step fits 16 bits (255 * 255 + 128 + 255 < 65536), which lets the
// compiler mix eight channels at once.
inline std::uint16_t Mix(std::uint16_t value, std::uint16_t target, std::uint16_t a) {
    const auto x = static_cast<std::uint16_t>(value * (255 - a) + target * a + 128);
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(x + (x >> 8)) >> 8);
}

// The eight coverage bytes at cov as 16-bit lanes.
inline U16x8 Widen(const std::uint8_t* cov) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cov));
    return std::bit_cast<U16x8>(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
    U8x8 bytes;
    std::memcpy(&bytes, cov, sizeof bytes);
    return __builtin_convertvector(bytes, U16x8);
#endif
}

// (x * 0x8081) >> 16 in every lane; with x = y + 127 for y up to 255 * 255,
// that shifted right by 7 more is y / 255 rounded.
inline U16x8 MulHigh8081(U16x8 x) {
#if defined(__SSE2__)
    return std::bit_cast<U16x8>(
        _mm_mulhi_epu16(std::bit_cast<__m128i>(x), _mm_set1_epi16(static_cast<short>(0x8081))));
#else
    using U32x8 = std::uint32_t __attribute__((vector_size(4 * kLanes)));
    return __builtin_convertvector(__builtin_convertvector(x, U32x8) * 0x8081u >> 16, U16x8);
#endif
}

// Eight pixels of the 15-bit layout, branch-free. Each channel is widened to
// 8 bits, mixed like Mix and cut back to 5 bits. Bit 15 is kept, so coverage
// 0 changes nothing.
inline U16x8 Blend15(U16x8 p, U16x8 a, Rgb c) {
    const U16x8 na = 255 - a;
    // c5 * 33 >> 2 == c5 << 3 | c5 >> 2: the 5-bit channel widened.
    const auto mix = [&](U16x8 c5, std::uint16_t target) {
        return MulHigh8081((c5 * 33 >> 2) * na + target * a + 127);
    };
    const U16x8 r = mix(p >> 10 & 31, c.r);
    const U16x8 g = mix(p >> 5 & 31, c.g);
    const U16x8 b = mix(p & 31, c.b);
    // Bits 10-15 of each mixed value are the 5-bit result.
    return (p & 0x8000) | (r & 0x7C00) | (g >> 5 & 0x03E0) | b >> 10;
}

// Whole groups of eight, then the last few pixels as a group padded with
// coverage 0.
void BlendRow15(std::uint8_t* row, const std::uint8_t* cov, int n, Rgb c) {
    U16x8 px;
    for (; n >= kLanes; n -= kLanes, row += sizeof px, cov += kLanes) {
        std::memcpy(&px, row, sizeof px);
        px = Blend15(px, Widen(cov), c);
        std::memcpy(row, &px, sizeof px);
    }
    if (n == 0)
        return;
    const auto count = static_cast<std::size_t>(n);
    std::uint8_t a[kLanes] = {};
    std::memcpy(a, cov, count);
    px = U16x8{};
    std::memcpy(&px, row, 2 * count);
    px = Blend15(px, Widen(a), c);
    std::memcpy(row, &px, 2 * count);
}

// Blue, green, red bytes in that order, every Step bytes.
template <int Step> void BlendRowBgr(std::uint8_t* row, const std::uint8_t* cov, int n, Rgb c) {
    for (int i = 0; i < n; ++i) {
        std::uint8_t* px = row + Step * i;
        const std::uint16_t a = cov[i];
        px[0] = static_cast<std::uint8_t>(Mix(px[0], c.b, a));
        px[1] = static_cast<std::uint8_t>(Mix(px[1], c.g, a));
        px[2] = static_cast<std::uint8_t>(Mix(px[2], c.r, a));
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
