/*
 * Draws into a 32-bit ARGB target: solid fills, straight and nearest-neighbour scaled picture
 * copies, and one colour through a coverage map. Each public routine first cuts its rectangle to
 * the target and the clip box, then works row by row. Untinted opaque Blits go through one
 * streaming copy. Other picture rows go through PutRow, which sends untinted rows to memcpy or
 * branch-free loops and tinted rows to a per-pixel path; coverage blends call Over directly.
 */
#include "Raster.h"

#include "RowCopy.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace nyx {
namespace {

// This is a rounded a × b / 255 without a division: 255 × 255 gives 255, 128 × 255 gives 128, and
// 0 with anything gives 0.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// All four channels, alpha included, are multiplied, so kNoTint leaves a pixel unchanged; channel
// 200 under tint 128 becomes 100.
inline uint32_t Tinted(uint32_t pixel, uint32_t tint) {
    return (Mul255(pixel >> 24, tint >> 24) << 24) |
           (Mul255((pixel >> 16) & 0xFF, (tint >> 16) & 0xFF) << 16) |
           (Mul255((pixel >> 8) & 0xFF, (tint >> 8) & 0xFF) << 8) |
           Mul255(pixel & 0xFF, tint & 0xFF);
}

// Source over destination; the destination stays opaque.
inline uint32_t Over(uint32_t source, uint32_t dest, uint32_t alpha) {
    // At alpha 255 the source comes back with its alpha byte set to 255. At alpha 0 the
    // destination comes back unchanged, alpha included.
    if (alpha == 255)
        return source | 0xFF000000u;
    if (alpha == 0)
        return dest;
    uint32_t inverse = 255 - alpha;
    uint32_t r = Mul255((source >> 16) & 0xFF, alpha) + Mul255((dest >> 16) & 0xFF, inverse);
    uint32_t g = Mul255((source >> 8) & 0xFF, alpha) + Mul255((dest >> 8) & 0xFF, inverse);
    uint32_t b = Mul255(source & 0xFF, alpha) + Mul255(dest & 0xFF, inverse);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Untinted rows of the two see-through modes, without branches, so that
// they run as vector code (built for AVX2 too, chosen at load time). Each
// pixel comes out exactly as Over() and the copy of PutRow make it.
[[gnu::target_clones("avx2", "default")]] void AlphaRow(uint32_t* __restrict out,
                                                        const uint32_t* __restrict in, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        // Every pixel is blended and the result chosen afterwards, with no branch. At alpha 255
        // the blend already equals the source made opaque, so only alpha 0 needs the select, which
        // keeps the destination as Over does.
        uint32_t source = in[i], dest = out[i], alpha = source >> 24, inverse = 255 - alpha;
        uint32_t blended = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            blended |=
                (Mul255((source >> shift) & 0xFF, alpha) + Mul255((dest >> shift) & 0xFF, inverse))
                << shift;
        out[i] = alpha ? blended : dest;
    }
}

[[gnu::target_clones("avx2", "default")]] void KeyedRow(uint32_t* __restrict out,
                                                        const uint32_t* __restrict in, int32_t n) {
    // The source is copied with its own alpha whenever that alpha is nonzero, matching the
    // untinted KeyedOut case of PutRow's loop.
    for (int32_t i = 0; i < n; ++i)
        out[i] = (in[i] >> 24) ? in[i] : out[i];
}

// One row of n source pixels onto n destination pixels.
void PutRow(uint32_t* out, const uint32_t* in, int32_t n, BlendMode mode, uint32_t tint) {
    bool tinted = tint != kNoTint;
    // Untinted rows leave through the three fast paths, so the per-pixel loop runs only when there
    // is a tint.
    if (!tinted) {
        switch (mode) {
        case BlendMode::Opaque:
            std::memcpy(out, in, static_cast<size_t>(n) * 4);
            return;
        case BlendMode::KeyedOut:
            KeyedRow(out, in, n);
            return;
        case BlendMode::Alpha:
            AlphaRow(out, in, n);
            return;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        uint32_t pixel = tinted ? Tinted(in[i], tint) : in[i];
        switch (mode) {
        case BlendMode::Opaque:
            // A tint's alpha makes even an opaque copy translucent: tint 0x80FFFFFF blends a pixel
            // of alpha 255 at 128.
            out[i] = tinted ? Over(pixel, out[i], pixel >> 24) : pixel;
            break;
        case BlendMode::KeyedOut:
            // The key test uses the source's own alpha, before the tint is applied.
            if (in[i] >> 24)
                out[i] = tinted ? Over(pixel, out[i], pixel >> 24) : pixel;
            break;
        case BlendMode::Alpha:
            out[i] = Over(pixel, out[i], pixel >> 24);
            break;
        }
    }
}

Box TargetBox(const Target& target, const Box& clip) {
    return Intersect(clip, Box{0, 0, target.width, target.height});
}

// A rectangle given by position and size, which may reach beyond the 32-bit
// range: what lies out there is off every target anyway.
Box SpanBox(int64_t x, int64_t y, int64_t w, int64_t h) {
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // Adding in 64 bits and then clamping keeps x = INT32_MAX with w = 10 from wrapping to a
    // negative right edge; the box comes out empty instead.
    return Box{clamp(x), clamp(y), clamp(x + w), clamp(y + h)};
}

} // namespace

Box Intersect(const Box& a, const Box& b) {
    return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

void Fill(const Target& target, const Box& box, uint32_t colour) {
    Box area = TargetBox(target, box);
    if (area.empty())
        return;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // The stride counts pixels, not bytes, since it offsets a uint32_t pointer.
        uint32_t* row = target.pixels + static_cast<size_t>(y) * target.stride;
        std::fill(row + area.left, row + area.right, colour);
    }
}

void Blit(const Target& target, const Box& clip, const Picture& source, int32_t sx, int32_t sy,
          int32_t dx, int32_t dy, int32_t w, int32_t h, BlendMode mode, uint32_t tint) {
    // Clip the source rectangle to the picture, then to the clip box seen
    // through the source-to-destination offset.
    int64_t x0 = sx, y0 = sy, x1 = int64_t(sx) + w, y1 = int64_t(sy) + h;
    // For example, sx = -3, w = 10, dx = 5 gives offset 8. The source is cut to columns 0 to 6,
    // which are drawn at columns 8 to 14.
    int64_t ox = int64_t(dx) - sx, oy = int64_t(dy) - sy; // destination = source + offset
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, source.width);
    y1 = std::min<int64_t>(y1, source.height);
    Box area = TargetBox(target, clip);
    // Subtracting the offset moves the clip box into source coordinates, so one set of bounds
    // clips both the source and the destination.
    x0 = std::max<int64_t>(x0, area.left - ox);
    y0 = std::max<int64_t>(y0, area.top - oy);
    x1 = std::min<int64_t>(x1, area.right - ox);
    y1 = std::min<int64_t>(y1, area.bottom - oy);
    if (x1 <= x0 || y1 <= y0)
        return;
    int32_t n = static_cast<int32_t>(x1 - x0);
    // The call takes byte pointers, so both strides are passed in bytes. Picture rows are packed,
    // so the source stride is the picture's width.
    if (mode == BlendMode::Opaque && tint == kNoTint) {
        // One copy of the whole rectangle, so that a frame-sized one streams
        // past the cache as one large memcpy would.
        CopyRowsStreaming(
            reinterpret_cast<uint8_t*>(target.pixels + (y0 + oy) * target.stride + (x0 + ox)),
            std::ptrdiff_t(target.stride) * 4,
            reinterpret_cast<const uint8_t*>(source.pixels.data() + y0 * source.width + x0),
            std::ptrdiff_t(source.width) * 4, size_t(n) * 4, size_t(y1 - y0));
        return;
    }
    for (int64_t y = y0; y < y1; ++y) {
        const uint32_t* in = source.pixels.data() + y * source.width + x0;
        uint32_t* out = target.pixels + (y + oy) * target.stride + (x0 + ox);
        PutRow(out, in, n, mode, tint);
    }
}

void Stretch(const Target& target, const Box& clip, const Picture& source, int32_t sx, int32_t sy,
             int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh, BlendMode mode,
             uint32_t tint) {
    // Nonpositive sizes draw nothing, which also keeps the divisions by dw and dh below from
    // dividing by zero.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    Box area = Intersect(TargetBox(target, clip), SpanBox(dx, dy, dw, dh));
    if (area.empty())
        return;
    // Source column of every destination column, computed once; a column
    // outside the picture is dropped from the row.
    std::vector<int64_t> columns;
    std::vector<uint32_t> row(static_cast<size_t>(area.right - area.left));
    for (int32_t x = area.left; x < area.right; ++x)
        columns.push_back(sx + (int64_t(x) - dx) * sw / dw);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        int64_t srcY = sy + (int64_t(y) - dy) * sh / dh;
        // The source rectangle is never clipped to the picture, so rows that map outside it are
        // skipped here.
        if (srcY < 0 || srcY >= source.height)
            continue;
        const uint32_t* in = source.pixels.data() + static_cast<size_t>(srcY) * source.width;
        uint32_t* out = target.pixels + static_cast<size_t>(y) * target.stride;
        // In-picture columns gather into runs in the row buffer. Each run goes to PutRow at the
        // destination column where it began. A dropped column ends the run and moves the next
        // start past itself.
        int32_t start = area.left, count = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            int64_t c = columns[i];
            if (c < 0 || c >= source.width) {
                if (count)
                    PutRow(out + start, row.data(), count, mode, tint);
                start = area.left + static_cast<int32_t>(i) + 1;
                count = 0;
                continue;
            }
            row[count++] = in[c];
        }
        if (count)
            PutRow(out + start, row.data(), count, mode, tint);
    }
}

void BlendCoverage(const Target& target, const Box& clip, const uint8_t* coverage, int32_t pitch,
                   int32_t w, int32_t h, int64_t dx, int64_t dy, uint32_t colour) {
    Box area = Intersect(TargetBox(target, clip), SpanBox(dx, dy, w, h));
    if (area.empty())
        return;
    uint32_t alpha = colour >> 24;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // Both offsets into the map are nonnegative, because the area lies inside the map's own
        // rectangle. Pitch is the map's row length in bytes.
        const uint8_t* in =
            coverage + static_cast<size_t>(int64_t(y) - dy) * pitch + (int64_t(area.left) - dx);
        uint32_t* out = target.pixels + static_cast<size_t>(y) * target.stride + area.left;
        for (int32_t x = 0; x < area.right - area.left; ++x) {
            // Coverage scales the colour's alpha: coverage 128 under an opaque colour blends at
            // 128, and zero coverage leaves the pixel alone.
            if (in[x])
                out[x] = Over(colour, out[x], Mul255(in[x], alpha));
        }
    }
}

} // namespace nyx
