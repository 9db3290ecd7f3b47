/*
 * Turns a loaded picture or a drawing page into an RGBA picture with 8 bits per channel.
 * exportPicture steps through the packed pixel data at the format's byte width. For each pixel,
 * readPixel assembles a little-endian value and putPixel spreads it over four bytes. If the
 * picture carries a run list, applyRunList then clears alpha where the list marks transparency.
 * exportPage does the same conversion row by row from the page and leaves every pixel opaque.
 */
#include "PictureExport.h"

#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"

namespace {

// Replicating the top bits into the low bits maps 0 to 0 and 31 to 255: 0x1F gives 0xF8 | 0x07 =
// 0xFF, and 0x10 gives 0x80 | 0x04 = 0x84.
std::uint8_t widen5(std::uint32_t c) {
    return std::uint8_t((c & 0x1F) << 3 | (c & 0x1F) >> 2);
}
std::uint8_t widen6(std::uint32_t c) {
    return std::uint8_t((c & 0x3F) << 2 | (c & 0x3F) >> 4);
}

// Format 15 holds red, green and blue in bits 10-14, 5-9 and 0-4; format 16 uses 11-15, 5-10 and
// 0-4. For example, 0x7FFF in format 15 gives 255 in all three channels. Alpha is set opaque here
// and can only be cleared later by the run list.
void putPixel(std::uint8_t* out, std::uint8_t format, std::uint32_t value) {
    switch (format) {
    case 15:
        out[0] = widen5(value >> 10);
        out[1] = widen5(value >> 5);
        out[2] = widen5(value);
        break;
    case 16:
        out[0] = widen5(value >> 11);
        out[1] = widen6(value >> 5);
        out[2] = widen5(value);
        break;
    case 24:
    case 32:
        out[0] = std::uint8_t(value >> 16);
        out[1] = std::uint8_t(value >> 8);
        out[2] = std::uint8_t(value);
        break;
    default: // palette indices carry no colour: shown as grey levels
        out[0] = out[1] = out[2] = std::uint8_t(value);
        break;
    }
    out[3] = 255;
}

// Clears the alpha of the pixels in the transparent runs of the list.
void applyRunList(const CNUVImage& picture, RgbaPicture& out) {
    // The list holds, for each row, a two-byte little-endian count of runs followed by one byte
    // per run. The low 7 bits of that byte are the run's length, with 0 meaning the full width,
    // and the high bit marks the run transparent. For example, 02 00 85 03 makes 5 transparent
    // pixels followed by 3 opaque ones. Rows past the end of the list stay opaque.
    const std::uint8_t* list = picture.GetCompressList();
    std::size_t size = picture.GetCompressListSize(), pos = 0;
    for (int y = 0; y < out.height && pos + 2 <= size; ++y) {
        std::size_t count = list[pos] | std::size_t(list[pos + 1]) << 8;
        pos += 2;
        int x = 0;
        for (std::size_t i = 0; i < count && pos < size; ++i, ++pos) {
            int length = list[pos] & 0x7F;
            if (length == 0)
                length = out.width;
            if (list[pos] & 0x80)
                for (int k = x; k < x + length && k < out.width; ++k)
                    out.at(k, y)[3] = 0;
            x += length;
        }
    }
}

// For formats 24 and 32, p[0] is the low (blue) byte and p[2] the high (red) byte; a fourth byte
// is not read. For formats 15 and 16, two little-endian bytes are read; any other format reads one
// byte.
std::uint32_t readPixel(const std::uint8_t* p, std::uint8_t format) {
    switch (format) {
    case 15:
    case 16:
        return std::uint32_t(p[0] | p[1] << 8);
    case 24:
    case 32:
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    default:
        return p[0];
    }
}

} // namespace

RgbaPicture exportPicture(const CNUVImage& picture) {
    RgbaPicture out(picture.GetWidth(), picture.GetHeight());
    // If there is no data or the format has no byte width, the result is all zeros, so every pixel
    // is transparent black.
    std::uint32_t bytes = CNUVImage::GetFaktor(picture.GetFormat());
    const std::uint8_t* data = picture.GetData();
    if (!data || bytes == 0)
        return out;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Rows are taken as packed with no padding, so a pixel's offset is (y * width + x) *
            // bytes.
            const std::uint8_t* p = data + (std::size_t(y) * out.width + x) * bytes;
            putPixel(out.at(x, y), picture.GetFormat(), readPixel(p, picture.GetFormat()));
        }
    if (picture.GetCompressListSize() > 0)
        applyRunList(picture, out);
    return out;
}

RgbaPicture exportPage(const CNUVWinGPage& page) {
    RgbaPicture out(page.GetWidth(), page.GetHeight());
    // Format 15 is read at two bytes per pixel here instead of the value GetFaktor gives.
    std::uint32_t bytes = page.GetFormat() == 15 ? 2 : CNUVImage::GetFaktor(page.GetFormat());
    for (int y = 0; y < out.height; ++y) {
        // Each row comes from the page itself, so the page's own row stride applies rather than
        // width * bytes.
        const std::uint8_t* row = page.GetRow(y);
        for (int x = 0; x < out.width; ++x)
            putPixel(out.at(x, y), page.GetFormat(), readPixel(row + x * bytes, page.GetFormat()));
    }
    return out;
}
