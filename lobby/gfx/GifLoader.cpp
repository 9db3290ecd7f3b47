/*
 * Reads the first image of a GIF, from memory or from a file, into an 8-bit CNUVImage, and
 * separately reads the global colour table into a 256-entry palette. ByteReader guards every read
 * against the end of the bytes. ReadScreen checks the signature and reports the global table size,
 * which both loaders require. For an image, the graphic control extension supplies the transparent
 * index, the image's sub-blocks are gathered and passed to LzwDecoder, and DecodeImage puts
 * interlaced rows back in order. Loading stops at the first image descriptor.
 */
#include "gfx/GifLoader.h"

#include "gfx/PictureFile.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Bounds-checked reading from the file's bytes.
class ByteReader {
public:
    // The span is not copied, so the bytes must outlive the reader.
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool read(std::uint8_t& byte) {
        if (m_pos >= m_bytes.size())
            return false;
        byte = m_bytes[m_pos++];
        return true;
    }
    bool read(std::uint8_t* out, std::size_t count) {
        // Comparing the remaining size with count, instead of adding count to the position, cannot
        // overflow; skip does the same.
        if (m_bytes.size() - m_pos < count)
            return false;
        std::memcpy(out, m_bytes.data() + m_pos, count);
        m_pos += count;
        return true;
    }
    bool skip(std::size_t count) {
        if (m_bytes.size() - m_pos < count)
            return false;
        m_pos += count;
        return true;
    }
    // Skips data sub-blocks up to and including the zero-length one.
    bool skipSubBlocks() {
        for (std::uint8_t length = 0;;) {
            if (!read(length))
                return false;
            if (length == 0)
                return true;
            if (!skip(length))
                return false;
        }
    }
    // Gathers the data sub-blocks into one block; a truncated stream keeps
    // what was there.
    void readSubBlocks(std::vector<std::uint8_t>& data) {
        std::uint8_t length = 0;
        while (read(length) && length != 0) {
            // A block whose stated length runs past the end adds only the bytes that exist. The
            // next read then fails, which ends the loop.
            std::size_t count = std::min<std::size_t>(length, m_bytes.size() - m_pos);
            data.insert(data.end(), m_bytes.begin() + m_pos, m_bytes.begin() + m_pos + count);
            m_pos += count;
        }
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// Checks the signature and reads the logical screen descriptor; the size of
// the global colour table in entries, or 0 without one (or on a failure).
std::size_t ReadScreen(ByteReader& reader) {
    std::uint8_t header[6];
    if (!reader.read(header, 6) ||
        (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0))
        return 0;
    std::uint8_t screen[7];
    // screen[4] is the packed field. Bit 0x80 says a global table follows, and the low three bits
    // n give its size as 2 << n entries, so 0 gives 2 and 7 gives 256.
    if (!reader.read(screen, 7) || !(screen[4] & 0x80))
        return 0;
    return std::size_t{2} << (screen[4] & 0x07);
}

// The LZW decoder. Every string in the code table has already been written
// to the output once, so an entry is just the place and length of that
// earlier copy: emitting a code is one short copy within the output.
class LzwDecoder {
public:
    // Holds a reference to the gathered data, which must stay alive while decode runs.
    LzwDecoder(const std::vector<std::uint8_t>& data, int minimumCodeSize)
        : m_data(data), m_minimum(minimumCodeSize) {}

    // Decodes into out[0, capacity); out has 8 bytes of room past capacity.
    void decode(std::uint8_t* out, std::size_t capacity) {
        // With minimum 8: clear is 256, end is 257, the first free entry is 258, and codes start 9
        // bits wide.
        const std::uint32_t clear = 1u << m_minimum;
        const std::uint32_t end = clear + 1;
        std::uint32_t next = clear + 2;
        int width = m_minimum + 1;
        bool havePrevious = false;
        std::size_t previousAt = 0;
        std::uint32_t previousLength = 0;
        std::size_t pos = 0;
        std::uint32_t code = 0;
        while (pos < capacity && readCode(width, code)) {
            if (code == clear) {
                next = clear + 2;
                width = m_minimum + 1;
                havePrevious = false;
                continue;
            }
            if (code == end)
                return;
            std::size_t at = pos;
            std::uint32_t length = 1;
            // The first code after a clear has no earlier string to extend, so it is written as
            // one byte and adds no entry; a code not yet in the table writes 0.
            if (!havePrevious) {
                out[pos++] = static_cast<std::uint8_t>(code < next ? code : 0);
                havePrevious = true;
            } else {
                if (code < clear) {
                    out[pos++] = static_cast<std::uint8_t>(code);
                } else if (code < next) {
                    length = m_entries[code].length;
                    pos = copy(out, pos, m_entries[code].at, length, capacity);
                } else if (code == next) {
                    // The string of the previous code plus its own first byte.
                    length = previousLength + 1;
                    std::size_t written = copy(out, pos, previousAt, previousLength, capacity);
                    if (written < capacity)
                        out[written++] = out[previousAt];
                    pos = written;
                } else {
                    return; // a code that cannot exist yet: the stream is damaged
                }
                // The new entry is the previous string plus the first byte of the current one.
                // That byte sits right after the previous string in the output, so previousAt and
                // a length one longer describe the entry. When next reaches the current code
                // range, for example 512 at width 9, codes grow by one bit, up to 12; once the
                // table holds 4096 entries, nothing more is added.
                if (next < kTableSize) {
                    m_entries[next] =
                        Entry{static_cast<std::uint32_t>(previousAt), previousLength + 1};
                    ++next;
                    if (next == (1u << width) && width < 12)
                        ++width;
                }
            }
            previousAt = at;
            previousLength = length;
        }
    }

private:
    static constexpr std::uint32_t kTableSize = 4096;
    struct Entry {
        std::uint32_t at;
        std::uint32_t length;
    };

    // Codes are packed low bit first, so each new byte goes above the bits still buffered until
    // width bits are there. Returns false when the data runs out, which ends decode.
    bool readCode(int width, std::uint32_t& code) {
        while (m_bitCount < width) {
            if (m_dataPos >= m_data.size())
                return false;
            m_bits |= static_cast<std::uint64_t>(m_data[m_dataPos++]) << m_bitCount;
            m_bitCount += 8;
        }
        code = static_cast<std::uint32_t>(m_bits & ((1u << width) - 1));
        m_bits >>= width;
        m_bitCount -= width;
        return true;
    }

    // Copies an earlier string (which ends at or before pos) to pos, cut at
    // capacity; returns the new position.
    static std::size_t copy(std::uint8_t* out, std::size_t pos, std::size_t from,
                            std::uint32_t length, std::size_t capacity) {
        // The source ends at or before pos, so a copy of more than 8 bytes never overlaps its
        // destination. For 8 or fewer, all eight bytes are read into chunk before any is written,
        // which is why the caller must leave 8 spare bytes past capacity.
        std::size_t count = std::min<std::size_t>(length, capacity - pos);
        if (count <= 8) {
            // Eight bytes at once: the bytes past `count` are rewritten later.
            std::uint64_t chunk;
            std::memcpy(&chunk, out + from, 8);
            std::memcpy(out + pos, &chunk, 8);
        } else {
            std::memcpy(out + pos, out + from, count);
        }
        return pos + count;
    }

    const std::vector<std::uint8_t>& m_data;
    int m_minimum;
    std::size_t m_dataPos = 0;
    // Unread bits, lowest first; m_bitCount says how many are valid.
    std::uint64_t m_bits = 0;
    int m_bitCount = 0;
    // Each entry gives an offset in the output and a length.
    std::array<Entry, kTableSize> m_entries{};
};

void DecodeImage(ByteReader& reader, CNUVImage& picture, bool interlaced) {
    std::uint8_t minimum = 0;
    // Minimum code sizes outside 2 to 9 return without decoding anything into the picture.
    if (!reader.read(minimum) || minimum < 2 || minimum > 9)
        return;
    std::vector<std::uint8_t> data;
    reader.readSubBlocks(data);
    const std::size_t width = picture.GetWidth();
    const std::size_t height = picture.GetHeight();
    // The extra 8 bytes are the room LzwDecoder::copy may write past capacity; a short stream
    // leaves the rest of linear zero.
    std::vector<std::uint8_t> linear(width * height + 8);
    LzwDecoder(data, minimum).decode(linear.data(), width * height);
    std::uint8_t* pixels = picture.GetData();
    if (!interlaced) {
        std::memcpy(pixels, linear.data(), width * height);
        return;
    }
    // The four GIF interlace passes, each as start row and step. With height 5 the decoded rows
    // arrive in the order 0, 4, 2, 1, 3, and this loop moves each one back to its place.
    static constexpr int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    const std::uint8_t* row = linear.data();
    for (const auto& pass : kPasses)
        for (std::size_t y = pass[0]; y < height; y += pass[1], row += width)
            std::memcpy(pixels + y * width, row, width);
}

} // namespace

std::unique_ptr<CNUVImage> loadGifFromMemory(std::span<const std::uint8_t> bytes,
                                             int& transparentIndex, std::uint32_t maxPixels) {
    // Reset first so every failure path reports no transparency.
    transparentIndex = -1;
    ByteReader reader(bytes);
    std::size_t tableSize = ReadScreen(reader);
    // The loader requires a global table; its bytes are skipped, because only
    // loadGifPaletteFromMemory reads colours.
    if (tableSize == 0 || !reader.skip(tableSize * 3))
        return nullptr;
    for (std::uint8_t introducer = 0; reader.read(introducer);) {
        if (introducer == 0x21) {
            std::uint8_t label = 0;
            if (!reader.read(label))
                return nullptr;
            // This is the graphic control extension. Bit 0 of its packed byte says the last byte
            // holds a transparent index, and a later control block overrides an earlier one.
            // skipSubBlocks below consumes the terminating zero block.
            if (label == 0xF9) {
                std::uint8_t control[5]; // size, packed byte, delay (2), transparent index
                if (!reader.read(control, 5))
                    return nullptr;
                if (control[1] & 0x01)
                    transparentIndex = control[4];
            }
            if (!reader.skipSubBlocks())
                return nullptr;
        } else if (introducer == 0x2C) {
            std::uint8_t descriptor[9];
            if (!reader.read(descriptor, 9))
                return nullptr;
            // Bytes 4-7 of the descriptor are the width and height, low byte first. The product of
            // two 16-bit values fits in 32 bits, so the limit check cannot wrap.
            std::uint32_t width = descriptor[4] | descriptor[5] << 8;
            std::uint32_t height = descriptor[6] | descriptor[7] << 8;
            std::uint8_t packed = descriptor[8];
            if (width == 0 || height == 0 ||
                width * height > std::min(maxPixels, kMaxPicturePixels))
                return nullptr;
            auto picture = std::make_unique<CNUVImage>();
            // Without a transparent index, the key given to Set is 0.
            std::uint32_t key =
                transparentIndex >= 0 ? static_cast<std::uint32_t>(transparentIndex) : 0;
            // If skipping a local table fails, the picture is still returned, but undecoded.
            if (!picture->Set(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                              8, 0, key))
                return nullptr;
            // A local colour table is read over: colours come from the global one.
            if (!(packed & 0x80) || reader.skip((std::size_t{2} << (packed & 0x07)) * 3))
                DecodeImage(reader, *picture, packed & 0x40);
            // Loading ends after the first image.
            return picture;
        } else {
            // Any other introducer, including the trailer, ends the search without an image.
            break;
        }
    }
    return nullptr;
}

std::unique_ptr<CNUVImage> loadGif(const std::string& path, int& transparentIndex) {
    // Reset before the file read, so a file that cannot be read also reports -1.
    transparentIndex = -1;
    std::vector<std::uint8_t> bytes;
    if (!readPictureFile(path, bytes))
        return nullptr;
    return loadGifFromMemory(bytes, transparentIndex);
}

std::unique_ptr<NUVGfxPalette> loadGifPaletteFromMemory(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    std::size_t tableSize = ReadScreen(reader);
    if (tableSize == 0)
        return nullptr;
    std::vector<std::uint8_t> table(tableSize * 3);
    if (!reader.read(table.data(), table.size()))
        return nullptr;
    auto palette = std::make_unique<NUVGfxPalette>();
    // A table shorter than 256 entries repeats: with 4 entries, palette entry 5 takes table entry
    // 1.
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t* rgb = table.data() + (i % tableSize) * 3;
        palette->SetColor(static_cast<std::uint8_t>(i), rgb[0], rgb[1], rgb[2]);
    }
    return palette;
}

std::unique_ptr<NUVGfxPalette> loadGifPalette(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!readPictureFile(path, bytes))
        return nullptr;
    return loadGifPaletteFromMemory(bytes);
}
