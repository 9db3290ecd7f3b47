/*
 * Encodes a packed-pixel frame as an 8-bit RGB PNG held in memory, through libpng. EncodePng
 * checks the sizes and creates the write and info structures. It then points libpng's output at a
 * byte vector through Append and writes one converted row at a time. Any libpng error after the
 * setjmp returns control there, which gives an empty result.
 */
#include "PngFile.h"

#include <csetjmp>
#include <png.h>

namespace {

// libpng's write callback: it appends each chunk of output to the vector registered with
// png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// There is nothing to flush, because the output already lands in memory.
void Flush(png_structp) {}

} // namespace

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint32_t>& pixels, int width,
                                    int height) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height)
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<std::uint8_t> encoded;
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3);
    // Any libpng error in the calls below jumps back here; both structures are freed and the
    // partial output is dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &encoded, Append, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // Bits 16 to 23 become red, 8 to 15 green and 0 to 7 blue, and the top byte is
            // dropped. For example, 0xFF336699 gives the bytes 0x33, 0x66 and 0x99.
            row[x * 3] = static_cast<std::uint8_t>(in[x] >> 16);
            row[x * 3 + 1] = static_cast<std::uint8_t>(in[x] >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(in[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return encoded;
}
