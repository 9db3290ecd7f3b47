// PutImage and its drawing modes. Every mode works on whole rows of the
// page's memory; the run-list modes touch only the pixels of opaque runs.
#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/NUVGfxPalette.h"
#include "log/Log.h"

#include <algorithm>
#include <cstring>

// The visible part of a picture: picture columns and rows skipped at the
// left and top, the visible size, and where it lands on the page.
struct CNUVImage::Area {
    // Picture columns hidden left of the clip rectangle; drawing starts reading from this column.
    int skipColumns = 0;
    int skipRows = 0;
    int width = 0;
    int height = 0;
    // Page position of the first visible pixel, already moved past the skipped part.
    int pageX = 0;
    int pageY = 0;
};

namespace {

// memcpy reads the two bytes at any alignment, in native byte order.
std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Store16(std::uint8_t* p, std::uint16_t v) {
    std::memcpy(p, &v, 2);
}

// Blends two 15-bit pixels with weight w (0..31) of 32 for the source. The
// three channels are spread apart in one word so that one multiplication
// per pixel serves all three.
inline std::uint16_t Blend15(std::uint32_t source, std::uint32_t page, std::uint32_t w) {
    // Red stays at bits 10-14 and blue at bits 0-4, while the doubled copy puts green at bits
    // 21-25. Each field times at most 32 fits in ten bits, so the products never spill into the
    // next field.
    constexpr std::uint32_t kSpread = 0x03E07C1F;
    std::uint32_t s = (source | source << 16) & kSpread;
    std::uint32_t d = (page | page << 16) & kSpread;
    // Example: white 0x7FFF over black with w = 16 gives 15 per channel, which is 0x3DEF.
    std::uint32_t mixed = ((s * w + d * (32 - w)) >> 5) & kSpread;
    return static_cast<std::uint16_t>((mixed | mixed >> 16) & 0x7FFF);
}

// Blends the three colour bytes of `color` (lowest byte first) into the
// pixel bytes at p.
inline void BlendBytes(std::uint8_t* p, std::uint32_t color, std::uint32_t w) {
    // Channel i of color, lowest byte first, meets page byte i, so color must already be in the
    // page's byte order.
    for (int i = 0; i < 3; ++i) {
        std::uint32_t c = color >> (8 * i) & 0xFF;
        p[i] = static_cast<std::uint8_t>((c * w + p[i] * (32 - w)) >> 5);
    }
}

std::uint32_t LoadPixel(const std::uint8_t* p, int bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1:
        return p[0];
    case 2:
        return Load16(p);
    case 3:
        return p[0] | p[1] << 8 | p[2] << 16;
    default: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Walks a run list row by row, with bounds checks on every row.
class RunReader {
public:
    RunReader(const std::uint8_t* list, std::size_t size) : m_p(list), m_end(list + size) {}

    // The run bytes of the next row; false past the end of the list.
    bool nextRow(const std::uint8_t*& runs, int& count) {
        // The reader never reads past list + size.
        if (m_end - m_p < 2)
            return false;
        // count is the number of run bytes in the row; a count longer than what remains ends
        // reading.
        count = m_p[0] | m_p[1] << 8;
        if (m_end - m_p - 2 < count)
            return false;
        runs = m_p + 2;
        m_p += 2 + count;
        return true;
    }

private:
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
};

// Calls visit(first, last) for each opaque run of a row, cut to the picture
// columns [from, to), with columns relative to `from`.
template <typename Visit>
inline void ForOpaqueRuns(const std::uint8_t* runs, int count, int width, int from, int to,
                          Visit&& visit) {
    int column = 0;
    // The loop stops once a run starts at or past `to`; runs before `from` only advance the
    // column.
    for (int i = 0; i < count && column < to; ++i) {
        std::uint8_t run = runs[i];
        int length = run & 0x7F;
        // Length 0 is a whole-row run, as Compress writes it.
        if (length == 0)
            length = width;
        int start = column;
        column += length;
        if ((run & 0x80) || column <= from)
            continue;
        int first = std::max(start, from);
        int last = std::min(column, to);
        // Example: runs 127, 73 and 0x80|100 with from 100 and to 250 visit (0, 27) and (27, 100);
        // the transparent run is skipped.
        visit(first - from, last - from);
    }
}

} // namespace

bool CNUVImage::ClipTo(const CNUVWinGPage& page, int x, int y, Area& area) const {
    // Clip right and bottom are inclusive, so a picture starting exactly at the clip's right edge
    // still shows one column.
    if (x + m_width <= page.GetClipLeft() || y + m_height <= page.GetClipTop() ||
        x > page.GetClipRight() || y > page.GetClipBottom())
        return false;
    // Example: clip 0..639, x = -5 and width 20 give skipColumns 5, pageX 0 and width min(14, 639)
    // - 0 + 1 = 15.
    area.skipColumns = std::max(page.GetClipLeft() - x, 0);
    area.skipRows = std::max(page.GetClipTop() - y, 0);
    area.pageX = x + area.skipColumns;
    area.pageY = y + area.skipRows;
    area.width = std::min(x + m_width - 1, page.GetClipRight()) - area.pageX + 1;
    area.height = std::min(y + m_height - 1, page.GetClipBottom()) - area.pageY + 1;
    return area.width > 0 && area.height > 0;
}

bool CNUVImage::PutImage(CNUVWinGPage* page, int x, int y, std::uint32_t flags, CNUVImage* mask) {
    if (!page) {
        LogLine("NUVImage.PutImage: pActualPage = NULL");
        return false;
    }
    std::uint8_t pageFormat = page->GetFormat();
    // The picture is converted in place to the page format and stays converted. An 8-bit picture
    // drawn with exactly kPutAlphaMap keeps its coverage bytes.
    if (m_format != pageFormat && !(flags == kPutAlphaMap && m_format == 8)) {
        NUVGfxPalette palette;
        // Only an 8-bit page supplies its palette; Convert reads the palette only for an 8-bit
        // picture.
        if (pageFormat == 8)
            page->GetPalette(palette);
        if (!Convert(pageFormat, &palette)) {
            LogLine("NUVImage.PutImage: Depth %u is not equal to actual screen %d.", m_format,
                    pageFormat);
            return false;
        }
    }
    // The automatic flag decides the whole mode, whatever else is set.
    if (flags & kPutAuto)
        flags = m_list.empty() ? 0u : std::uint32_t{kPutCompressed};

    Area area;
    // A picture wholly outside the clip rectangle draws nothing and still counts as success.
    if (!ClipTo(*page, x, y, area))
        return true;

    bool highColor = pageFormat == 24 || pageFormat == 32;
    if (flags & kPutCompressed) {
        PutCompressed(*page, area);
    } else if ((flags & kPutAlphaMap) && (pageFormat == 15 || highColor)) {
        // The alpha map is drawn on 15, 24 and 32-bit pages, the alpha mask only on 15-bit pages;
        // other cases fall through to the copy modes.
        PutCompressedAlpha(page, area, mask);
    } else if ((flags & kPutAlphaMask) && pageFormat == 15) {
        PutCompressedAlphaMask(*page, area, mask);
    } else if (!(flags & kPutKeyColor)) {
        PutOpaque(*page, area);
    } else if (flags & kPutShade) {
        if (pageFormat == 15)
            PutShaded(*page, area, flags, mask);
        else
            LogLine("Status: NUVImage.PutImage Baustelle.");
    } else {
        // kPutBlend50 is dropped on pages other than 15-bit, because PutKeyed's blend treats
        // pixels as 5-5-5 words.
        PutKeyed(*page, area, pageFormat == 15 ? flags : flags & ~std::uint32_t{kPutBlend50});
    }
    return true;
}

void CNUVImage::PutOpaque(CNUVWinGPage& page, const Area& area) const {
    std::size_t bpp = GetFaktor(m_format);
    // Straight row copies: the page side starts at pageX, the picture side at skipRows and
    // skipColumns.
    std::size_t rowBytes = area.width * bpp;
    const std::uint8_t* src =
        m_pixels.data() +
        (static_cast<std::size_t>(area.skipRows) * m_width + area.skipColumns) * bpp;
    std::size_t srcPitch = m_width * bpp;
    for (int r = 0; r < area.height; ++r, src += srcPitch)
        std::memcpy(page.GetRow(area.pageY + r) + area.pageX * bpp, src, rowBytes);
}

void CNUVImage::PutCompressed(CNUVWinGPage& page, const Area& area) const {
    if (m_list.empty()) {
        LogLine("Fehler: NUVImage.PutCompressed No CompressList found.");
        return;
    }
    std::size_t bpp = GetFaktor(m_format);
    RunReader reader(m_list.data(), m_list.size());
    const std::uint8_t* runs = nullptr;
    int count = 0;
    // Rows hidden above the clip are read and discarded, because each list row carries its own
    // length. A list shorter than that draws nothing.
    for (int r = 0; r < area.skipRows; ++r)
        if (!reader.nextRow(runs, count))
            return;
    int from = area.skipColumns;
    int to = from + area.width;
    // Drawing stops early if the list runs out.
    for (int r = 0; r < area.height && reader.nextRow(runs, count); ++r) {
        const std::uint8_t* src =
            m_pixels.data() + (area.skipRows + r) * std::size_t{m_width} * bpp;
        std::uint8_t* dst = page.GetRow(area.pageY + r) + area.pageX * bpp;
        ForOpaqueRuns(runs, count, m_width, from, to, [&](int first, int last) {
            std::memcpy(dst + first * bpp, src + (from + first) * bpp, (last - first) * bpp);
        });
    }
}

void CNUVImage::PutCompressedAlpha(CNUVWinGPage* page, const Area& area,
                                   const CNUVImage* mask) const {
    if (!page) {
        LogLine("Fehler: NUVImage.PutCompressedAlpha No ActualPage found.");
        return;
    }
    if (m_list.empty()) {
        LogLine("Fehler: NUVImage.PutCompressedAlpha No CompressList found.");
        return;
    }
    // Without a mask the colour is 0. The colour must be in the page's format, in byte order for
    // formats 24 and 32.
    std::uint32_t color = mask ? mask->m_key : 0;
    std::uint8_t format = page->GetFormat();
    std::size_t bpp = GetFaktor(format);
    // The stride between picture rows is the width times the picture's bytes per pixel.
    std::size_t levelsPerRow = m_width * std::size_t{GetFaktor(m_format)};
    RunReader reader(m_list.data(), m_list.size());
    const std::uint8_t* runs = nullptr;
    int count = 0;
    for (int r = 0; r < area.skipRows; ++r)
        if (!reader.nextRow(runs, count))
            return;
    int from = area.skipColumns;
    for (int r = 0; r < area.height && reader.nextRow(runs, count); ++r) {
        // One coverage byte per pixel, at the start of each picture row.
        const std::uint8_t* levels = m_pixels.data() + (area.skipRows + r) * levelsPerRow + from;
        std::uint8_t* dst = page->GetRow(area.pageY + r) + area.pageX * bpp;
        ForOpaqueRuns(runs, count, m_width, from, from + area.width, [&](int first, int last) {
            for (int c = first; c < last; ++c) {
                std::uint32_t level = levels[c];
                // Levels 0..7 would give weight 0, so they are skipped; 255 gives weight 31 of 32.
                if (level <= 7)
                    continue;
                std::uint8_t* p = dst + c * bpp;
                if (format == 15)
                    Store16(p, Blend15(color, Load16(p), level >> 3));
                else
                    BlendBytes(p, color, level >> 3);
            }
        });
    }
}

void CNUVImage::PutCompressedAlphaMask(CNUVWinGPage& page, const Area& area,
                                       const CNUVImage* mask) const {
    if (!mask) {
        LogLine("Fehler: NUVImage.PutCompressedAlphaMask No MaskImage found.");
        return;
    }
    if (mask->m_list.empty()) {
        LogLine("Fehler: NUVImage.PutCompressedAlphaMask No CompressList found.");
        return;
    }
    RunReader reader(mask->m_list.data(), mask->m_list.size());
    const std::uint8_t* runs = nullptr;
    int count = 0;
    for (int r = 0; r < area.skipRows; ++r)
        if (!reader.nextRow(runs, count))
            return;
    int from = area.skipColumns;
    // The mask's rows are walked with the picture's width; a mask smaller
    // than that simply ends the drawing early.
    int to = std::min(from + area.width, static_cast<int>(mask->m_width));
    const std::size_t maskBytes = mask->m_pixels.size();
    for (int r = 0; r < area.height && reader.nextRow(runs, count); ++r) {
        std::size_t row = area.skipRows + r;
        // By now the picture has the page's 15-bit format, so its pixels are two-byte words.
        const std::uint8_t* src = m_pixels.data() + (row * m_width + from) * 2;
        // The mask's levels are indexed with the picture's width, one byte per pixel.
        std::size_t levelsAt = row * m_width + from;
        std::uint8_t* dst = page.GetRow(area.pageY + r) + area.pageX * 2;
        ForOpaqueRuns(runs, count, mask->m_width, from, to, [&](int first, int last) {
            // Cuts the run at the end of the mask's pixel block; a run wholly beyond it becomes
            // empty.
            if (levelsAt + last > maskBytes)
                last =
                    static_cast<int>(std::max<std::size_t>(maskBytes, levelsAt + first) - levelsAt);
            for (int c = first; c < last; ++c) {
                // Levels 0..7 give weight 0 and leave the page pixel unchanged.
                std::uint32_t w = mask->m_pixels[levelsAt + c] >> 3;
                std::uint8_t* p = dst + c * 2;
                Store16(p, Blend15(Load16(src + c * 2), Load16(p), w));
            }
        });
    }
}

void CNUVImage::PutKeyed(CNUVWinGPage& page, const Area& area, std::uint32_t flags) const {
    int bpp = static_cast<int>(GetFaktor(m_format));
    bool blend = flags & kPutBlend50;
    for (int r = 0; r < area.height; ++r) {
        // With kPutFlip the top page row shows picture row m_height - 1 - skipRows; height 10 and
        // skipRows 2 start at row 7.
        int row = (flags & kPutFlip) ? m_height - 1 - area.skipRows - r : area.skipRows + r;
        const std::uint8_t* src = m_pixels.data() + static_cast<std::size_t>(row) * m_width * bpp;
        std::uint8_t* dst = page.GetRow(area.pageY + r) + area.pageX * bpp;
        for (int c = 0; c < area.width; ++c) {
            int column =
                (flags & kPutMirror) ? m_width - 1 - area.skipColumns - c : area.skipColumns + c;
            const std::uint8_t* s = src + column * bpp;
            std::uint32_t pixel = LoadPixel(s, bpp);
            // The key is compared in the picture's format, as GetPixel reads it.
            if (pixel == m_key)
                continue;
            std::uint8_t* d = dst + c * bpp;
            if (blend)
                Store16(d,
                        static_cast<std::uint16_t>(((Load16(d) & 0x7BDE) + (pixel & 0x7BDE)) >> 1));
            else
                std::memcpy(d, s, bpp);
        }
    }
}

void CNUVImage::PutShaded(CNUVWinGPage& page, const Area& area, std::uint32_t flags,
                          CNUVImage* mask) const {
    if (!mask) {
        LogLine("Fehler: NUVImage.PutImage No MaskImage found for Mask Operation.");
        return;
    }
    // A mask in another format is converted in place with a default-constructed palette, and it
    // stays converted.
    if (mask->m_format != m_format) {
        NUVGfxPalette black;
        mask->Convert(m_format, &black);
    }
    // The mask must match the picture pixel for pixel, since both are read at the same offset.
    if (mask->m_format != m_format || mask->m_width != m_width || mask->m_height != m_height) {
        LogLine("Fehler: NUVImage.PutImage MaskImage depth does not match");
        return;
    }
    for (int r = 0; r < area.height; ++r) {
        int row = (flags & kPutFlip) ? m_height - 1 - area.skipRows - r : area.skipRows + r;
        std::size_t rowStart = static_cast<std::size_t>(row) * m_width;
        std::uint8_t* dst = page.GetRow(area.pageY + r) + area.pageX * 2;
        for (int c = 0; c < area.width; ++c) {
            int column =
                (flags & kPutMirror) ? m_width - 1 - area.skipColumns - c : area.skipColumns + c;
            std::uint16_t pixel = Load16(m_pixels.data() + (rowStart + column) * 2);
            if (pixel == m_key)
                continue;
            std::uint16_t shade = Load16(mask->m_pixels.data() + (rowStart + column) * 2);
            // Where the mask shows its key, the pixel is drawn as it is; elsewhere each channel is
            // halved, so 0x7FFF becomes 0x3DEF.
            Store16(dst + c * 2, shade == mask->m_key ? pixel : (pixel >> 1) & 0x3DEF);
        }
    }
}
