/*
 * Decodes a Windows bitmap held in memory into a CNUVImage. ReadHeader takes the sizes and offsets
 * from the file and info headers, and Acceptable turns away the depths, compressions and sizes
 * this loader does not handle. loadBmpFromMemory then checks that every row is present, copies the
 * rows into packed top-down order and, for 8-bit pictures, fills the caller's palette. loadBmp
 * does the same for a file read from disk, and every failure answers nullptr.
 */
#include "gfx/BmpLoader.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Bitmap fields are stored little-endian.
std::uint32_t Get16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}
std::uint32_t Get32(const std::uint8_t* p) {
    // The top byte is shifted as unsigned, so a value of 0x80 or more cannot shift into the sign
    // bit of an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The file header is 14 bytes. An info header of 12 bytes is the old core form; one of 40 or more
// is a newer form.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored top-down
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t redMask = 0;
    // Offset of the colour entries: right after the info header, and also after the three masks
    // for a 40-byte bitfield header.
    std::size_t colorTableAt = 0;
    std::size_t colorEntrySize = 4;
    std::size_t colorCount = 0;
    std::size_t pixelsAt = 0;
};

bool ReadHeader(std::span<const std::uint8_t> bytes, BmpHeader& h) {
    // At least 18 bytes are needed: the "BM" file header and the size field of the info header.
    if (bytes.size() < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint8_t* info = bytes.data() + kFileHeaderSize;
    std::uint32_t infoSize = Get32(info);
    if (infoSize != kCoreHeaderSize && infoSize < kInfoHeaderSize)
        return false;
    // The whole info header must lie inside the data before any of its fields are read.
    if (infoSize > bytes.size() - kFileHeaderSize)
        return false;
    // Byte 10 of the file header holds the pixel offset; a 0 there is filled in below.
    h.pixelsAt = Get32(bytes.data() + 10);
    h.colorTableAt = kFileHeaderSize + infoSize;
    if (infoSize == kCoreHeaderSize) {
        h.width = Get16(info + 4);
        h.height = Get16(info + 6);
        h.bitsPerPixel = Get16(info + 10);
        // Colour entries in the core form have three bytes instead of four.
        h.colorEntrySize = 3;
    } else {
        // Read as signed 32-bit values, so a top-down picture's negative height keeps its sign.
        h.width = static_cast<std::int32_t>(Get32(info + 4));
        h.height = static_cast<std::int32_t>(Get32(info + 8));
        h.bitsPerPixel = Get16(info + 14);
        h.compression = Get32(info + 16);
        h.colorCount = Get32(info + 32);
        if (h.compression == kBitFields) {
            // The three masks follow a 40-byte header and sit inside the
            // larger ones at the same place.
            if (bytes.size() < kFileHeaderSize + kInfoHeaderSize + 12)
                return false;
            h.redMask = Get32(info + kInfoHeaderSize);
            if (infoSize == kInfoHeaderSize)
                h.colorTableAt += 12;
        }
    }
    // An 8-bit picture whose count is missing or above 256 uses all 256 entries; other depths get
    // no table.
    if (h.bitsPerPixel == 8 && (h.colorCount == 0 || h.colorCount > 256))
        h.colorCount = 256;
    if (h.bitsPerPixel != 8)
        h.colorCount = 0;
    if (h.pixelsAt == 0)
        h.pixelsAt = h.colorTableAt + h.colorCount * h.colorEntrySize;
    return true;
}

bool Acceptable(const BmpHeader& h) {
    bool bitsOk =
        h.bitsPerPixel == 8 || h.bitsPerPixel == 16 || h.bitsPerPixel == 24 || h.bitsPerPixel == 32;
    bool compressionOk = h.compression == kRgb || (h.compression == kBitFields &&
                                                   (h.bitsPerPixel == 16 || h.bitsPerPixel == 32));
    std::int64_t rows = h.height < 0 ? -h.height : h.height;
    // Allows only 8, 16, 24 or 32 bits, uncompressed or bitfield data, and sides from 1 to 65535
    // so they fit the picture's 16-bit sizes. The pixel count must also stay within
    // kMaxPicturePixels.
    return bitsOk && compressionOk && h.width > 0 && h.width <= 0xFFFF && rows > 0 &&
           rows <= 0xFFFF && static_cast<std::uint64_t>(h.width * rows) <= kMaxPicturePixels;
}

void ReadColorTable(std::span<const std::uint8_t> bytes, const BmpHeader& h,
                    NUVGfxPalette& palette) {
    for (std::size_t i = 0; i < h.colorCount; ++i) {
        std::size_t at = h.colorTableAt + i * h.colorEntrySize;
        // Entries that would lie past the end of the data are left as they were.
        if (at + 3 > bytes.size())
            break;
        // Each entry is stored blue, green, red, so its bytes are passed in reverse order.
        palette.SetColor(static_cast<std::uint8_t>(i), bytes[at + 2], bytes[at + 1], bytes[at]);
    }
}

} // namespace

std::unique_ptr<CNUVImage> loadBmpFromMemory(std::span<const std::uint8_t> bytes,
                                             NUVGfxPalette* colorTable) {
    BmpHeader h;
    if (!ReadHeader(bytes, h) || !Acceptable(h))
        return nullptr;
    auto width = static_cast<std::size_t>(h.width);
    auto rows = static_cast<std::size_t>(h.height < 0 ? -h.height : h.height);
    std::size_t bytesPerPixel = h.bitsPerPixel / 8;
    std::size_t used = width * bytesPerPixel;
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits use 9 bytes and take 12.
    // With two such rows, 12 + 9 = 21 bytes must follow the pixel offset.
    std::size_t stride = (used + 3) & ~std::size_t{3};
    // Every row must be there; the last one may lack its padding.
    if (h.pixelsAt > bytes.size() || (bytes.size() - h.pixelsAt) < stride * (rows - 1) + used)
        return nullptr;

    // The format is the bit depth, except 15 for 16-bit pictures laid out 5-5-5.
    std::uint8_t format = static_cast<std::uint8_t>(h.bitsPerPixel);
    // 16-bit files without masks, or with the 5-5-5 ones, are 5-5-5.
    if (h.bitsPerPixel == 16 && (h.compression == kRgb || h.redMask == 0x7C00))
        format = 15;
    auto picture = std::make_unique<CNUVImage>();
    if (!picture->Set(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows), format))
        return nullptr;
    const std::uint8_t* pixels = bytes.data() + h.pixelsAt;
    for (std::size_t i = 0; i < rows; ++i) {
        // A positive height means the file starts with the bottom row, so row i lands at rows - 1
        // - i. A negative height is already top-down.
        std::size_t target = h.height > 0 ? rows - 1 - i : i;
        // Only the used bytes of each row are copied, so the picture's rows carry no padding.
        std::memcpy(picture->GetData() + target * used, pixels + i * stride, used);
    }
    if (h.bitsPerPixel == 32) {
        // The fourth byte of a 32-bit file is padding or alpha that nothing
        // here uses; as 24 bits the picture can be drawn on every page.
        picture->Convert(24);
    }
    // The palette is filled only when the caller passes one and the picture has 8 bits.
    if (colorTable && h.bitsPerPixel == 8)
        ReadColorTable(bytes, h, *colorTable);
    return picture;
}

std::unique_ptr<CNUVImage> loadBmp(const std::string& path, NUVGfxPalette* colorTable) {
    std::vector<std::uint8_t> bytes;
    // A file that cannot be read gives nullptr, the same as a picture that does not decode.
    if (!readPictureFile(path, bytes))
        return nullptr;
    return loadBmpFromMemory(bytes, colorTable);
}
