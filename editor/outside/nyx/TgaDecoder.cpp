/*
 * Decodes a Targa file into a Picture. The 18-byte header is read through PictureReader and
 * unsupported kinds are refused. Every pixel is then read, raw or in run-length packets, into a
 * linear buffer of 32-bit values in file order. The rows are finally copied into the picture,
 * flipped unless the descriptor puts the origin at the top.
 */
#include "Picture.h"
#include "PictureReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nyx {

// Targa: true-colour (type 2) and its run-length form (type 10) with 24 or
// 32 bits, grey (type 3, 11) with 8 bits; either origin.
std::optional<Picture> DecodeTga(std::span<const uint8_t> file) {
    PictureReader in(file);
    uint32_t idLength = in.u8();
    uint32_t mapType = in.u8();
    uint32_t type = in.u8();
    in.u16();
    uint32_t mapLength = in.u16();
    uint32_t mapBits = in.u8();
    in.u32();
    int64_t width = in.u16();
    int64_t height = in.u16();
    uint32_t bits = in.u8();
    uint32_t descriptor = in.u8();
    if (!in.ok())
        return std::nullopt;
    bool rle = type == 10 || type == 11;
    bool grey = type == 3 || type == 11;
    if ((type != 2 && type != 10 && !grey) || (grey && bits != 8) ||
        (!grey && bits != 24 && bits != 32))
        return std::nullopt;
    // The pixels start after the 18-byte header, the image ID and, when a colour map is present,
    // its entries: 256 entries of 24 bits skip 768 bytes.
    in.seek(18 + idLength + (mapType ? mapLength * ((mapBits + 7) / 8) : 0));
    auto picture = NewPicture(width, height);
    if (!picture || !in.ok())
        return std::nullopt;
    size_t bytesPerPixel = bits / 8;
    size_t count = picture->pixels.size();
    // Targa stores blue, green, red and then alpha; the value is packed with alpha in the top
    // byte, and 24-bit pixels get full alpha.
    auto readPixel = [&](uint32_t& pixel) {
        auto p = in.bytes(bytesPerPixel);
        if (!in.ok())
            return false;
        if (grey)
            pixel = Opaque(p[0], p[0], p[0]);
        else
            pixel = (bits == 32 ? uint32_t(p[3]) << 24 : 0xFF000000u) | (p[2] << 16) | (p[1] << 8) |
                    p[0];
        return true;
    };
    std::vector<uint32_t> linear(count);
    for (size_t i = 0; i < count;) {
        size_t run = 1;
        bool repeat = false;
        if (rle) {
            uint32_t header = in.u8();
            run = (header & 0x7F) + 1;
            repeat = header & 0x80;
            // A packet that would run past the last pixel rejects the file instead of writing
            // beyond linear.
            if (run > count - i)
                return std::nullopt;
        }
        if (repeat) {
            uint32_t pixel = 0;
            if (!readPixel(pixel))
                return std::nullopt;
            std::fill_n(&linear[i], run, pixel);
        } else {
            for (size_t k = 0; k < run; ++k)
                if (!readPixel(linear[i + k]))
                    return std::nullopt;
        }
        i += run;
    }
    bool topOrigin = descriptor & 0x20;
    for (int64_t row = 0; row < height; ++row) {
        // Bottom-origin files store the last row first: with height 3, file row 0 goes to y 2.
        int64_t y = topOrigin ? row : height - 1 - row;
        std::memcpy(&picture->pixels[static_cast<size_t>(y * width)],
                    &linear[static_cast<size_t>(row * width)], static_cast<size_t>(width) * 4);
    }
    picture->hasAlpha = bits == 32;
    return picture;
}

} // namespace nyx
