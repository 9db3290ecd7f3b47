/*
 * Decodes a BMP file into a Picture of ARGB words. DecodeBmp reads the file and info headers and
 * fills in default masks for uncompressed 16- and 32-bit files. It then reads any palette before
 * DecodeBmpPixels walks the padded rows from pixelOffset. Reads go through PictureReader, whose
 * ok() is checked after each group of reads; any failure or unsupported value yields nullopt.
 */
#include "Picture.h"
#include "PictureReader.h"

#include <vector>

namespace nyx {
namespace {

std::optional<Picture> DecodeBmpPixels(PictureReader& in, size_t pixelOffset, int64_t width,
                                       int64_t height, uint32_t bits, uint32_t compression,
                                       const std::vector<uint32_t>& palette,
                                       const uint32_t masks[4]) {
    // A negative height marks rows stored top to bottom; a positive one means the first stored row
    // is the bottom row.
    bool topDown = height < 0;
    int64_t rows = topDown ? -height : height;
    auto picture = NewPicture(width, rows);
    if (!picture)
        return std::nullopt;
    // Bit-field masks (compression 3) apply only to 16- and 32-bit pixels.
    if (compression == 3 && bits != 16 && bits != 32)
        return std::nullopt;
    // Each row is padded to a multiple of 4 bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes.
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
                // Packed indices start at the high bits of each byte: at 4 bits, x = 0 shifts by 4
                // (high nibble) and x = 1 shifts by 0 (low nibble).
                uint32_t index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past the palette, e.g. one above a shortened colour count, refuses the
                // file.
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
                // Pixels are stored as blue, green, red.
                pixel = Opaque(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
                break;
            case 32: {
                const uint8_t* p = &line[x * 4];
                uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
                pixel = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) |
                        Channel(v, masks[2]);
                // Without an alpha mask the pixel is fully opaque.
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

} // namespace

// Windows bitmaps: core and info headers (12, 40, 52, 56, 108, 124 bytes),
// 1/4/8-bit palettes, 16/24/32-bit pixels with default or given bit fields,
// bottom-up or top-down. Run-length compressed files are refused.
std::optional<Picture> DecodeBmp(std::span<const uint8_t> file) {
    PictureReader in(file);
    if (in.u16() != 0x4D42) // "BM"
        return std::nullopt;
    // Offset 10 of the file header holds the pixel offset, followed by the header size at 14.
    in.seek(10);
    uint32_t pixelOffset = in.u32();
    uint32_t headerSize = in.u32();
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0, colours = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    // The 12-byte core header has 16-bit dimensions; the height is read as signed so top-down
    // files keep their sign.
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
        // The colours-used field sits 32 bytes into the info header, and any masks follow its
        // first 40 bytes.
        in.seek(14 + 32);
        colours = in.u32();
        in.seek(14 + 40);
        if (compression == 3 || headerSize >= 52) {
            // Headers of 56 bytes or more carry the alpha mask as a fourth word.
            for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i)
                masks[i] = in.u32();
        }
    } else {
        return std::nullopt;
    }
    // Only uncompressed and bit-field files pass; run-length codes are refused here.
    if (!in.ok() || (compression != 0 && compression != 3) || height == INT32_MIN)
        return std::nullopt;
    // Uncompressed files ignore any masks read and use 5-5-5 for 16 bits and 8-8-8 for 32 bits.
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
        // A colours field of 0 means all 2^bits entries, e.g. 256 at 8 bits.
        size_t count = colours ? colours : (1u << bits);
        if (count > 256)
            return std::nullopt;
        // The palette follows the header directly.
        in.seek(14 + headerSize);
        // Core-header entries are 3 bytes (blue, green, red); info-header entries add a fourth
        // byte that is skipped.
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

} // namespace nyx
