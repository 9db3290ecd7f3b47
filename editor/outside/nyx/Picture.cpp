#include "Picture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace nyx {
namespace {

// Little-endian reads that never leave the buffer: a read past the end
// marks the reader failed and yields 0.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : m_data(data) {}

    bool ok() const { return m_ok; }
    size_t size() const { return m_data.size(); }
    void seek(size_t offset) {
        if (offset > m_data.size())
            m_ok = false;
        else
            m_pos = offset;
    }
    size_t tell() const { return m_pos; }
    uint32_t u8() { return take(1) ? m_data[m_pos - 1] : 0; }
    uint32_t u16() {
        if (!take(2))
            return 0;
        return m_data[m_pos - 2] | (m_data[m_pos - 1] << 8);
    }
    uint32_t u32() {
        if (!take(4))
            return 0;
        const uint8_t* p = &m_data[m_pos - 4];
        return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
    }
    // A view of the next n bytes, or an empty span (and failure) when short.
    std::span<const uint8_t> bytes(size_t n) {
        if (!take(n))
            return {};
        return m_data.subspan(m_pos - n, n);
    }

private:
    bool take(size_t n) {
        if (!m_ok || m_data.size() - m_pos < n) {
            m_ok = false;
            return false;
        }
        m_pos += n;
        return true;
    }

    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    bool m_ok = true;
};

bool SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

std::optional<Picture> NewPicture(int64_t width, int64_t height) {
    if (!SizeAllowed(width, height))
        return std::nullopt;
    Picture picture;
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.pixels.assign(static_cast<size_t>(width * height), 0xFF000000u);
    return picture;
}

uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// One channel of a bit-field pixel scaled to 8 bits.
uint32_t Channel(uint32_t value, uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = __builtin_ctz(mask);
    uint32_t max = mask >> shift;
    return ((value & mask) >> shift) * 255u / max;
}

std::optional<Picture> DecodeBmpPixels(Reader& in, size_t pixelOffset, int64_t width,
                                       int64_t height, uint32_t bits, uint32_t compression,
                                       const std::vector<uint32_t>& palette,
                                       const uint32_t masks[4]) {
    bool topDown = height < 0;
    int64_t rows = topDown ? -height : height;
    auto picture = NewPicture(width, rows);
    if (!picture)
        return std::nullopt;
    if (compression == 3 && bits != 16 && bits != 32)
        return std::nullopt;
    size_t stride = static_cast<size_t>((width * bits + 31) / 32 * 4);
    in.seek(pixelOffset);
    for (int64_t row = 0; row < rows; ++row) {
        auto line = in.bytes(stride);
        if (!in.ok())
            return std::nullopt;
        int64_t y = topDown ? row : rows - 1 - row;
        uint32_t* out = &picture->pixels[static_cast<size_t>(y * width)];
        for (int64_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                size_t bit = static_cast<size_t>(x * bits);
                uint32_t index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= palette.size())
                    return std::nullopt;
                pixel = palette[index];
                break;
            }
            case 16: {
                uint32_t v = line[x * 2] | (line[x * 2 + 1] << 8);
                pixel = Opaque(Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
                break;
            }
            case 24:
                pixel = Opaque(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
                break;
            case 32: {
                const uint8_t* p = &line[x * 4];
                uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
                pixel = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) |
                        Channel(v, masks[2]);
                pixel |= masks[3] ? Channel(v, masks[3]) << 24 : 0xFF000000u;
                break;
            }
            default:
                return std::nullopt;
            }
            out[x] = pixel;
        }
    }
    picture->hasAlpha = bits == 32 && masks[3] != 0;
    return picture;
}

std::string LowerExtension(std::string_view name) {
    auto dot = name.rfind('.');
    std::string ext(dot == std::string_view::npos ? "" : name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

} // namespace

// Windows bitmaps: core and info headers (12, 40, 52, 56, 108, 124 bytes),
// 1/4/8-bit palettes, 16/24/32-bit pixels with default or given bit fields,
// bottom-up or top-down. Run-length compressed files are refused.
std::optional<Picture> DecodeBmp(std::span<const uint8_t> file) {
    Reader in(file);
    if (in.u16() != 0x4D42) // "BM"
        return std::nullopt;
    in.seek(10);
    uint32_t pixelOffset = in.u32();
    uint32_t headerSize = in.u32();
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0, colours = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    if (headerSize == 12) {
        width = in.u16();
        height = static_cast<int16_t>(in.u16());
        in.u16();
        bits = in.u16();
    } else if (headerSize >= 40 && headerSize <= 124) {
        width = static_cast<int32_t>(in.u32());
        height = static_cast<int32_t>(in.u32());
        in.u16();
        bits = in.u16();
        compression = in.u32();
        in.seek(14 + 32);
        colours = in.u32();
        in.seek(14 + 40);
        if (compression == 3 || headerSize >= 52) {
            for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i)
                masks[i] = in.u32();
        }
    } else {
        return std::nullopt;
    }
    if (!in.ok() || (compression != 0 && compression != 3) || height == INT32_MIN)
        return std::nullopt;
    if (compression == 0) {
        if (bits == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else if (bits == 32) {
            masks[0] = 0x00FF0000;
            masks[1] = 0x0000FF00;
            masks[2] = 0x000000FF;
            masks[3] = 0; // the fourth byte of a plain 32-bit bitmap is unused
        }
    }
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        size_t count = colours ? colours : (1u << bits);
        if (count > 256)
            return std::nullopt;
        in.seek(14 + headerSize);
        size_t entry = headerSize == 12 ? 3 : 4;
        for (size_t i = 0; i < count; ++i) {
            auto e = in.bytes(entry);
            if (!in.ok())
                return std::nullopt;
            palette.push_back(Opaque(e[2], e[1], e[0]));
        }
    }
    return DecodeBmpPixels(in, pixelOffset, width, height, bits, compression, palette, masks);
}

// Targa: true-colour (type 2) and its run-length form (type 10) with 24 or
// 32 bits, grey (type 3, 11) with 8 bits; either origin.
std::optional<Picture> DecodeTga(std::span<const uint8_t> file) {
    Reader in(file);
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
    in.seek(18 + idLength + (mapType ? mapLength * ((mapBits + 7) / 8) : 0));
    auto picture = NewPicture(width, height);
    if (!picture || !in.ok())
        return std::nullopt;
    size_t bytesPerPixel = bits / 8;
    size_t count = picture->pixels.size();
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
        int64_t y = topOrigin ? row : height - 1 - row;
        std::memcpy(&picture->pixels[static_cast<size_t>(y * width)],
                    &linear[static_cast<size_t>(row * width)], static_cast<size_t>(width) * 4);
    }
    picture->hasAlpha = bits == 32;
    return picture;
}

// Our own raw format: "AIM1", width and height (32-bit little-endian), a
// reserved word that must be 0, then width × height ARGB words, rows top to
// bottom. It keeps a picture with its alpha exactly as drawn.
std::optional<Picture> DecodeAim(std::span<const uint8_t> file) {
    Reader in(file);
    auto magic = in.bytes(4);
    if (!in.ok() || std::memcmp(magic.data(), "AIM1", 4) != 0)
        return std::nullopt;
    int64_t width = in.u32();
    int64_t height = in.u32();
    if (in.u32() != 0 || !in.ok())
        return std::nullopt;
    auto picture = NewPicture(width, height);
    if (!picture || file.size() - in.tell() != picture->pixels.size() * 4)
        return std::nullopt;
    for (auto& pixel : picture->pixels)
        pixel = in.u32();
    picture->hasAlpha = true;
    return picture;
}

std::optional<Picture> DecodePicture(std::string_view fileName, std::span<const uint8_t> file) {
    std::string ext = LowerExtension(fileName);
    if (ext == ".bmp")
        return DecodeBmp(file);
    if (ext == ".tga")
        return DecodeTga(file);
    if (ext == ".aim")
        return DecodeAim(file);
    return std::nullopt;
}

} // namespace nyx
