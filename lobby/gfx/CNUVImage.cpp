/*
 * Manages a picture's pixel block and its transparency run list. Set allocates zeroed pixels after
 * Reset frees both vectors. GetImage fills the pixels from a page, and GetPixel reads one pixel in
 * the picture's format. Compress builds the run list in two passes: MeasureList counts the bytes,
 * then the same row walk writes them through EmitRun, so the two loops must stay identical. Each
 * list row is a two-byte little-endian count of run bytes followed by those run bytes. Copies
 * duplicate both vectors; moves leave the source empty and zeroed.
 */
#include "gfx/CNUVImage.h"

#include "gfx/CNUVWinGPage.h"
#include "log/Log.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Appends the run bytes of one run of `length` pixels (see Compress).
template <typename Sink> void EmitRun(Sink& sink, int length, bool transparent, int width) {
    // Bit 7 marks a transparent run and the low seven bits hold the length. A run spanning the
    // whole row is written as one byte with length 0, which the reader expands to the width.
    std::uint8_t kind = transparent ? 0x80 : 0x00;
    if (length == width) {
        sink(kind);
        return;
    }
    // Longer runs are split into 127-pixel pieces. Width 300 with 200 opaque then 100 transparent
    // pixels gives 127, 73 and 0x80|100, three bytes. The last piece is always 1..127, so length 0
    // appears only for a whole row.
    for (; length > 127; length -= 127)
        sink(static_cast<std::uint8_t>(kind | 127));
    sink(static_cast<std::uint8_t>(kind | length));
}

} // namespace

CNUVImage::CNUVImage(const CNUVImage& image) {
    *this = image;
}

CNUVImage& CNUVImage::operator=(const CNUVImage& image) {
    if (this == &image)
        return *this;
    // A source without pixels leaves this picture reset rather than half copied.
    if (!image.GetData()) {
        LogLine("Fehler: CNUVImage::CNUVImage( const CNUVImage& image ): image.GetData()==NULL!");
        Reset();
        return *this;
    }
    // Set reallocates with the source's size and format; if it fails, this picture stays reset and
    // nothing is copied.
    if (!Set(image.m_width, image.m_height, image.m_format, image.m_userValue, image.m_key))
        return *this;
    m_pixels = image.m_pixels;
    m_list = image.m_list;
    return *this;
}

CNUVImage::CNUVImage(CNUVImage&& image) noexcept {
    *this = std::move(image);
}

CNUVImage& CNUVImage::operator=(CNUVImage&& image) noexcept {
    if (this == &image)
        return *this;
    // The source ends with zero size and format and empty vectors, so it reads as a picture with
    // no data.
    m_format = std::exchange(image.m_format, 0);
    m_width = std::exchange(image.m_width, 0);
    m_height = std::exchange(image.m_height, 0);
    m_key = std::exchange(image.m_key, 0);
    m_userValue = std::exchange(image.m_userValue, 0);
    m_pixels = std::move(image.m_pixels);
    m_list = std::move(image.m_list);
    image.m_pixels.clear();
    image.m_list.clear();
    return *this;
}

// Formats 15 and 16 share two bytes per pixel; they differ only in how the bits are split.
std::uint32_t CNUVImage::GetFaktor(std::uint32_t format) {
    switch (format) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        LogLine("Fehler: NUVImage.GetFaktor Unsupported Format %u.", format);
        return 0;
    }
}

bool CNUVImage::Set(std::uint16_t width, std::uint16_t height, std::uint8_t format,
                    std::uint32_t userValue, std::uint32_t key) {
    Reset();
    std::uint32_t bytesPerPixel = GetFaktor(format);
    // The size is computed in size_t before the limit check. For example, 1024x768 at format 24
    // needs 2,359,296 bytes, far under the 256 MiB limit.
    std::size_t bytes = std::size_t{width} * height * bytesPerPixel;
    if (bytesPerPixel == 0 || bytes > kMaxImageBytes) {
        LogLine("Fehler: NUVImage.Set Could'nt allocate memory for Image (%dx%dx%d).", width,
                height, format);
        return false;
    }
    // The fields are set only after allocation succeeds, so a failure leaves a fully reset
    // picture.
    m_pixels.assign(bytes, 0);
    m_format = format;
    m_width = width;
    m_height = height;
    m_userValue = userValue;
    m_key = key;
    return true;
}

void CNUVImage::Reset() {
    std::vector<std::uint8_t>().swap(m_pixels);
    std::vector<std::uint8_t>().swap(m_list);
    m_format = 0;
    m_width = 0;
    m_height = 0;
    m_userValue = 0;
}

std::uint32_t CNUVImage::GetPixel(int column, int row) const {
    // Bytes are assembled little-endian, so a 24-bit pixel stored as B, G, R reads as 0x00RRGGBB.
    std::size_t index = static_cast<std::size_t>(row) * m_width + column;
    const std::uint8_t* p = m_pixels.data();
    switch (m_format) {
    case 8:
        return p[index];
    case 15:
    case 16:
        p += index * 2;
        return p[0] | p[1] << 8;
    case 24:
        p += index * 3;
        return p[0] | p[1] << 8 | p[2] << 16;
    case 32:
        p += index * 4;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    default:
        LogLine("Fehler: NUVImage.GetPixel Unsupported Format %lu.",
                static_cast<unsigned long>(m_format));
        return 0;
    }
}

bool CNUVImage::GetImage(const CNUVWinGPage* page, int x, int y) {
    if (!page) {
        LogLine("Fehler: NUVImage.GetImage No ActualPage.");
        return false;
    }
    // The pixels are about to be replaced, so a 5-6-5 picture may take the
    // page's 5-5-5 label.
    if (m_format == 16 && page->GetFormat() == 15)
        m_format = 15;
    if (m_format != page->GetFormat()) {
        LogLine("Fehler: NUVImage.GetImage Depth %u is not equal to actual screen.", m_format);
        return false;
    }
    // Only an area wholly off the page is rejected; a partial overlap is clipped below.
    if (x + m_width <= 0 || y + m_height <= 0 || x >= page->GetWidth() || y >= page->GetHeight()) {
        LogLine("Fehler: NUVImage.GetImage Getarea out of Range.");
        return false;
    }
    // Example: x = -10, width 50 and page width 640 give left 0 and right 40, so 40 pixels per row
    // land at picture column 10. Picture pixels that fall off the page keep their old values.
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + m_width, page->GetWidth());
    int bottom = std::min(y + m_height, page->GetHeight());
    std::size_t bpp = GetFaktor(m_format);
    std::size_t bytes = (right - left) * bpp;
    for (int row = top; row < bottom; ++row) {
        std::uint8_t* dst = m_pixels.data() + ((row - y) * std::size_t{m_width} + (left - x)) * bpp;
        std::memcpy(dst, page->GetRow(row) + left * bpp, bytes);
    }
    return true;
}

// Counts exactly what Compress writes: two header bytes per row plus EmitRun's bytes, passed to a
// counting sink.
std::size_t CNUVImage::MeasureList() const {
    std::size_t size = 0;
    auto count = [&size](std::uint8_t) { ++size; };
    for (int row = 0; row < m_height; ++row) {
        size += 2;
        int runStart = 0;
        // A row starts in the first pixel's state; the test is skipped at column 0, so no empty
        // run is emitted.
        bool transparent = false;
        for (int column = 0; column < m_width; ++column) {
            bool now = GetPixel(column, row) == m_key;
            if (column > 0 && now != transparent) {
                EmitRun(count, column - runStart, transparent, m_width);
                runStart = column;
            }
            transparent = now;
        }
        if (m_width > 0)
            EmitRun(count, m_width - runStart, transparent, m_width);
    }
    return size;
}

std::uint32_t CNUVImage::Compress(bool build) {
    // Measuring leaves the current list untouched.
    if (!build)
        return static_cast<std::uint32_t>(MeasureList());
    // The old list is freed before measuring, so a build that fails leaves no list.
    std::vector<std::uint8_t>().swap(m_list);
    std::size_t size = MeasureList();
    if (size > kMaxImageBytes) {
        LogLine("Fehler: NUVImage.Compress Could'nt allocate memory for List.");
        return 0;
    }
    std::vector<std::uint8_t> list;
    list.reserve(size);
    auto append = [&list](std::uint8_t byte) { list.push_back(byte); };
    for (int row = 0; row < m_height; ++row) {
        std::size_t countAt = list.size();
        list.push_back(0);
        list.push_back(0);
        int runStart = 0;
        bool transparent = false;
        for (int column = 0; column < m_width; ++column) {
            bool now = GetPixel(column, row) == m_key;
            if (column > 0 && now != transparent) {
                EmitRun(append, column - runStart, transparent, m_width);
                runStart = column;
            }
            transparent = now;
        }
        if (m_width > 0)
            EmitRun(append, m_width - runStart, transparent, m_width);
        // The count is of run bytes, not pixels, and is stored little-endian in the two header
        // bytes reserved above.
        std::size_t runs = list.size() - countAt - 2;
        list[countAt] = static_cast<std::uint8_t>(runs);
        list[countAt + 1] = static_cast<std::uint8_t>(runs >> 8);
    }
    m_list = std::move(list);
    return static_cast<std::uint32_t>(m_list.size());
}
