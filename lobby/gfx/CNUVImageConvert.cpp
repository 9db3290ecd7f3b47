/*
 * Converts a picture's pixels in place between the five formats, through a fresh buffer that
 * replaces the old one only on success. Convert checks the format, the palette and the Supported
 * table. It then either maps 8-bit indices through a 256-entry table built with StoreColor or runs
 * ConvertPixel on each pixel. Colour bytes are stored blue, green, red; formats 15 and 16 are
 * little-endian words in 5-5-5 and 5-6-5 layout. Only an 8-bit source changes the key and user
 * value, and the run list is not touched.
 */
#include "gfx/CNUVImage.h"
#include "gfx/NUVGfxPalette.h"
#include "log/Log.h"

#include <cstring>

namespace {

bool KnownFormat(std::uint8_t format) {
    return format == 8 || format == 15 || format == 16 || format == 24 || format == 32;
}

std::uint16_t Load16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void Store16(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Keeps the top five bits of each channel: r = 255 gives 31 << 10 = 0x7C00.
std::uint32_t Pack15(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
}

// Green keeps six bits: g = 255 gives 63 << 5 = 0x07E0.
std::uint32_t Pack16(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
}

// Writes the colour (r, g, b) as one pixel of `format`; returns the value
// the key colour takes in that format.
std::uint32_t StoreColor(std::uint8_t* p, std::uint8_t format, std::uint8_t r, std::uint8_t g,
                         std::uint8_t b) {
    // The returned key matches how GetPixel reads the stored bytes, so key comparisons still work
    // after conversion.
    switch (format) {
    case 15:
        Store16(p, Pack15(r, g, b));
        return Pack15(r, g, b);
    case 16:
        Store16(p, Pack16(r, g, b));
        return Pack16(r, g, b);
    case 24:
        p[0] = b, p[1] = g, p[2] = r;
        return static_cast<std::uint32_t>(r) << 16 | g << 8 | b;
    default: // 32
        p[0] = b, p[1] = g, p[2] = r, p[3] = 0;
        return static_cast<std::uint32_t>(r) << 16 | g << 8 | b;
    }
}

// Pairs not listed, such as 32 to 15, 16 to 32 or anything to 8, are refused.
bool Supported(std::uint8_t from, std::uint8_t to) {
    switch (from) {
    case 8:
        return to == 15 || to == 16 || to == 24 || to == 32;
    case 15:
        return to == 16 || to == 24 || to == 32;
    case 16:
        return to == 15 || to == 24;
    case 24:
        return to == 15 || to == 16 || to == 32;
    case 32:
        return to == 24;
    default:
        return false;
    }
}

// One pixel from `from` (at s) to `to` (at d); none of these touch the key.
void ConvertPixel(std::uint8_t from, std::uint8_t to, const std::uint8_t* s, std::uint8_t* d) {
    if (from == 15) {
        std::uint32_t p = Load16(s);
        std::uint32_t r = p >> 10 & 0x1F, g = p >> 5 & 0x1F, b = p & 0x1F;
        if (to == 16) {
            // Green widens from five to six bits with rounding: g = 16 gives (1008 + 15) / 31 =
            // 33, and g = 31 gives 63.
            Store16(d, r << 11 | ((g * 63 + 15) / 31) << 5 | b);
            return;
        }
        // Channels scale to the full byte: 31 becomes 255 and 16 becomes 131.
        d[0] = static_cast<std::uint8_t>(b * 255 / 31);
        d[1] = static_cast<std::uint8_t>(g * 255 / 31);
        d[2] = static_cast<std::uint8_t>(r * 255 / 31);
        if (to == 32)
            d[3] = 0;
    } else if (from == 16) {
        std::uint32_t p = Load16(s);
        if (to == 15) {
            // Shifting right by six drops green's lowest bit, and shifting left by five puts red
            // and the upper green bits in their 5-5-5 places; white 0xFFFF becomes 0x7FFF.
            Store16(d, (((p >> 6) << 5) & 0x7FFF) | (p & 0x1F));
            return;
        }
        // The low bits of each byte stay zero, so white 0xFFFF becomes F8, FC, F8.
        d[0] = static_cast<std::uint8_t>((p & 0x1F) << 3);
        d[1] = static_cast<std::uint8_t>((p >> 3) & 0xFC);
        d[2] = static_cast<std::uint8_t>((p >> 8) & 0xF8);
    } else if (from == 24) {
        if (to == 32) {
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 0;
            return;
        }
        // Pack15 and Pack16 take red, green, blue, so the stored bytes are passed in reverse.
        Store16(d, to == 15 ? Pack15(s[2], s[1], s[0]) : Pack16(s[2], s[1], s[0]));
    } else { // 32 -> 24
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
}

} // namespace

bool CNUVImage::Convert(std::uint8_t format, const NUVGfxPalette* palette) {
    if (format == m_format)
        return false;
    if (!KnownFormat(m_format)) {
        LogLine("Fehler: NUVImage.Convert Unsupported Format %lu.",
                static_cast<unsigned long>(m_format));
        return false;
    }
    // Only an 8-bit source reads the palette.
    if (m_format == 8 && !palette) {
        LogLine("Fehler: NUVImage.Convert No Palette (%d to %d).", m_format, format);
        return false;
    }
    if (!Supported(m_format, format)) {
        LogLine("Fehler: NUVImage.Convert Baustelle (%d to %d).", m_format, format);
        return false;
    }
    std::size_t count = std::size_t{m_width} * m_height;
    std::size_t fromSize = GetFaktor(m_format);
    std::size_t toSize = GetFaktor(format);
    // The same 256 MiB limit as in Set applies to the new buffer.
    if (count * toSize > kMaxImageBytes) {
        LogLine("Fehler: NUVImage.Set Could'nt allocate memory for Image (%dx%dx%d).", m_width,
                m_height, format);
        return false;
    }
    std::vector<std::uint8_t> pixels(count * toSize);
    const std::uint8_t* s = m_pixels.data();
    std::uint8_t* d = pixels.data();
    if (m_format == 8) {
        // A table of the 256 converted colours, then one copy per pixel.
        std::uint8_t table[256][4];
        for (int i = 0; i < 256; ++i) {
            auto index = static_cast<std::uint8_t>(i);
            StoreColor(table[i], format, palette->GetRed(index), palette->GetGreen(index),
                       palette->GetBlue(index));
        }
        for (std::size_t i = 0; i < count; ++i, d += toSize)
            std::memcpy(d, table[s[i]], toSize);
        // The key was a palette index; it becomes that entry's converted value, as GetPixel would
        // read it.
        std::uint8_t keyIndex = static_cast<std::uint8_t>(m_key);
        std::uint8_t scratch[4];
        m_key = StoreColor(scratch, format, palette->GetRed(keyIndex), palette->GetGreen(keyIndex),
                           palette->GetBlue(keyIndex));
        m_userValue = 0;
    } else {
        for (std::size_t i = 0; i < count; ++i, s += fromSize, d += toSize)
            ConvertPixel(m_format, format, s, d);
    }
    // The swap comes last, so every early return above leaves the picture unchanged.
    m_pixels = std::move(pixels);
    m_format = format;
    return true;
}
