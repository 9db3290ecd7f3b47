#pragma once

#include "Picture.h"

#include <cstdint>

namespace nyx {

// A rectangle with exclusive right and bottom edges.
struct Box {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

Box Intersect(const Box& a, const Box& b);

// Where drawing lands: 32-bit ARGB rows.
struct Target {
    uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
};

// How a texture's pixels are put down.
enum class BlendMode {
    Opaque,   // copied as they are
    KeyedOut, // pixels of alpha 0 are left out, the others copied
    Alpha,    // blended by their alpha
};

constexpr uint32_t kNoTint = 0xFFFFFFFFu;

void Fill(const Target& target, const Box& box, uint32_t colour);

// Copies (sx, sy, w, h) of the picture to (dx, dy), everything clipped to
// the picture, the target and the clip box; tint multiplies every channel.
void Blit(const Target& target, const Box& clip, const Picture& source, int32_t sx, int32_t sy,
          int32_t dx, int32_t dy, int32_t w, int32_t h, BlendMode mode, uint32_t tint);

// Scales (sx, sy, sw, sh) of the picture onto (dx, dy, dw, dh), nearest
// neighbour, clipped like Blit.
void Stretch(const Target& target, const Box& clip, const Picture& source, int32_t sx, int32_t sy,
             int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh, BlendMode mode,
             uint32_t tint);

// Blends one colour through an 8-bit coverage map (a glyph) at (dx, dy).
void BlendCoverage(const Target& target, const Box& clip, const uint8_t* coverage, int32_t pitch,
                   int32_t w, int32_t h, int64_t dx, int64_t dy, uint32_t colour);

} // namespace nyx
