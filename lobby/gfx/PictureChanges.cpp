/*
 * Compares two pictures byte by byte and reports, for each band of rows, the narrowest rectangle
 * that holds every changed pixel. Comparable first makes sure both pictures have the same shape,
 * equal transparency lists and enough bytes for every row. Only then may the row loops read
 * rowBytes per row from both buffers. Otherwise the whole larger area is reported.
 */
#include "gfx/PictureChanges.h"

#include "gfx/CNUVImage.h"

#include <algorithm>
#include <cstring>

namespace {

// Same size, format and transparency: then equal bytes show equally.
bool Comparable(const CNUVImage& from, const CNUVImage& to) {
    if (from.GetWidth() != to.GetWidth() || from.GetHeight() != to.GetHeight() ||
        from.GetFormat() != to.GetFormat() || !from.GetData() || !to.GetData() ||
        from.GetDataSize() != to.GetDataSize() ||
        from.GetCompressListSize() != to.GetCompressListSize())
        return false;
    const std::size_t rowBytes = std::size_t{to.GetWidth()} * CNUVImage::GetFaktor(to.GetFormat());
    // This size check keeps the row reads in PictureChanges inside both buffers.
    return rowBytes > 0 && to.GetDataSize() >= rowBytes * to.GetHeight() &&
           (!to.GetCompressList() || std::memcmp(from.GetCompressList(), to.GetCompressList(),
                                                 to.GetCompressListSize()) == 0);
}

} // namespace

std::vector<PageRect> PictureChanges(const CNUVImage& from, const CNUVImage& to) {
    if (!Comparable(from, to)) {
        const PageRect whole{0, 0, std::max(from.GetWidth(), to.GetWidth()) - 1,
                             std::max(from.GetHeight(), to.GetHeight()) - 1};
        // If either side of the larger area is 0, no rectangle is reported.
        return whole.empty() ? std::vector<PageRect>{} : std::vector<PageRect>{whole};
    }
    const int height = to.GetHeight();
    const std::size_t pixelBytes = CNUVImage::GetFaktor(to.GetFormat());
    const std::size_t rowBytes = to.GetWidth() * pixelBytes;
    std::vector<PageRect> bands;
    // A height of 70 gives bands of rows 0-31, 32-63 and 64-69.
    for (int top = 0; top < height; top += kChangeBandRows) {
        PageRect band;
        for (int y = top; y < std::min(height, top + kChangeBandRows); ++y) {
            const std::uint8_t* a = from.GetData() + y * rowBytes;
            const std::uint8_t* b = to.GetData() + y * rowBytes;
            const std::size_t first = std::mismatch(a, a + rowBytes, b).first - a;
            if (first == rowBytes)
                continue;
            std::size_t last = rowBytes - 1;
            // Stops at first at the latest, where the bytes are known to differ.
            while (a[last] == b[last])
                --last;
            // Byte offsets become columns: in a 2-byte format, bytes 5 and 9 give columns 2 to 4.
            band = band.united(
                {static_cast<int>(first / pixelBytes), y, static_cast<int>(last / pixelBytes), y});
        }
        if (!band.empty())
            bands.push_back(band);
    }
    return bands;
}
