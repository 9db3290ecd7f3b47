/*
 * Keeps an off-screen pixel page in one of four formats and draws onto it with clipped primitives.
 * Create sizes the page, zeroes its memory and resets the clip, so it must run before any drawing;
 * until then the clip is empty and the pixel buffer is empty. setPixel and horizontalLine do the
 * clip tests. line, verticalLine, fillRect and frameRect send every pixel through them, and
 * storePixel writes the bytes. present hands the page and the changed rectangles to the window.
 */
#include "gfx/CNUVWinGPage.h"

#include "gfx/CNUVImage.h"
#include "gfx/PageWindow.h"
#include "log/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The twenty colours a palette display keeps for itself: ten at the start,
// ten at the end of the palette.
constexpr std::uint8_t kSystemColors[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Maps a requested bit depth to a page format. Depths 15 and 16 share format 15, and 0 marks an
// unsupported depth, which Create rejects.
int PageFormat(int depth) {
    switch (depth) {
    case 8:
        return 8;
    case 15:
    case 16:
        return 15;
    case 24:
        return 24;
    case 32:
        return 32;
    default:
        return 0;
    }
}

} // namespace

// Every entry starts black and marked kNoCollapse; Create for format 8 later clears the flag on
// the twenty system entries.
CNUVWinGPage::CNUVWinGPage() {
    for (PageColor& color : m_palette)
        color = PageColor{0, 0, 0, kNoCollapse};
}

CNUVWinGPage::~CNUVWinGPage() = default;

bool CNUVWinGPage::Create(PageWindow* window, int width, int height, int depth) {
    int format = PageFormat(depth);
    if (format == 0) {
        LogLine("Fehler: CNUVWinGPage.Create Unsupported Bit Depth.");
        return false;
    }
    // A zero or negative size becomes one pixel, so the clip rectangle and the row arithmetic
    // always have at least one row and one column.
    width = std::max(width, 1);
    height = std::max(height, 1);
    int bytesPerPixel = static_cast<int>(CNUVImage::GetFaktor(format));
    // GetFaktor's result is taken as bytes per pixel, and rows are rounded up to a multiple of 4:
    // width 3 at format 24 gives 9 bytes, padded to 12.
    std::size_t pitch = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
    // The size check comes before any member changes, so a failed Create leaves the previous page
    // as it was.
    if (pitch * height > kMaxImageBytes)
        return false;

    m_window = window;
    m_format = static_cast<std::uint8_t>(format);
    m_width = width;
    m_height = height;
    m_pitch = static_cast<int>(pitch);
    m_bits.assign(pitch * height, 0);
    // Bumping the generation tells holders of the page that everything drawn before is gone.
    ++m_generation;
    resetClip();
    // In format 8 the first ten and last ten entries get the system colours with flags 0; the 236
    // entries between them stay black and kNoCollapse.
    if (format == 8) {
        for (int i = 0; i < 256; ++i)
            m_palette[i] = PageColor{0, 0, 0, kNoCollapse};
        for (int i = 0; i < 10; ++i) {
            const auto* low = kSystemColors[i];
            const auto* high = kSystemColors[10 + i];
            m_palette[i] = PageColor{low[0], low[1], low[2], 0};
            m_palette[246 + i] = PageColor{high[0], high[1], high[2], 0};
        }
    }
    return true;
}

// Returns the drawer installed by SetTextDrawer, which the page still owns; null until one is
// installed.
TextDrawer* CNUVWinGPage::GetDC() {
    return m_textDrawer.get();
}

PageWindow* CNUVWinGPage::GetWindow() const {
    return m_window;
}

// Only the colours are copied; each entry keeps the flags that Create or the constructor set.
void CNUVWinGPage::SetPalette(const NUVGfxPalette& palette) {
    for (int i = 0; i < 256; ++i) {
        auto index = static_cast<std::uint8_t>(i);
        m_palette[i].red = palette.GetRed(index);
        m_palette[i].green = palette.GetGreen(index);
        m_palette[i].blue = palette.GetBlue(index);
    }
}

void CNUVWinGPage::GetPalette(NUVGfxPalette& palette) const {
    for (int i = 0; i < 256; ++i)
        palette.SetColor(static_cast<std::uint8_t>(i), m_palette[i].red, m_palette[i].green,
                         m_palette[i].blue);
}

// Replacing the drawer destroys the previous one, so pointers from an earlier GetDC must not be
// kept.
void CNUVWinGPage::SetTextDrawer(std::unique_ptr<TextDrawer> drawer) {
    m_textDrawer = std::move(drawer);
}

// Bytes are combined low byte first, so the result is the little-endian reading of the stored
// pixel.
std::uint32_t CNUVWinGPage::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const std::uint8_t* p = GetRow(y);
    switch (m_format) {
    case 8:
        return p[x];
    case 15:
        p += x * 2;
        return p[0] | p[1] << 8;
    case 24:
        p += x * 3;
        return p[0] | p[1] << 8 | p[2] << 16;
    case 32:
        p += x * 4;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    default:
        return 0;
    }
}

// There is no bounds or clip test here; every caller has already clipped x and y to the page.
void CNUVWinGPage::storePixel(int x, int y, std::uint32_t pixel) {
    std::uint8_t* p = GetRow(y);
    switch (m_format) {
    case 8:
        p[x] = static_cast<std::uint8_t>(pixel);
        break;
    case 15: {
        auto word = static_cast<std::uint16_t>(pixel);
        std::memcpy(p + x * 2, &word, 2);
        break;
    }
    case 24:
        p += x * 3;
        p[0] = static_cast<std::uint8_t>(pixel);
        p[1] = static_cast<std::uint8_t>(pixel >> 8);
        p[2] = static_cast<std::uint8_t>(pixel >> 16);
        break;
    case 32:
        std::memcpy(p + x * 4, &pixel, 4);
        break;
    default:
        break;
    }
}

void CNUVWinGPage::setPixel(int x, int y, std::uint32_t pixel) {
    if (x < m_clipLeft || x > m_clipRight || y < m_clipTop || y > m_clipBottom)
        return;
    storePixel(x, y, pixel);
}

// The endpoints are ordered first, then the span is cut to the clip; a span lying wholly outside
// returns without touching memory.
void CNUVWinGPage::horizontalLine(int x1, int x2, int y, std::uint32_t pixel) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y < m_clipTop || y > m_clipBottom || x2 < m_clipLeft || x1 > m_clipRight)
        return;
    x1 = std::max(x1, m_clipLeft);
    x2 = std::min(x2, m_clipRight);
    // A one-pixel span goes through setPixel instead of the bulk fill.
    if (x1 == x2) {
        setPixel(x1, y, pixel);
        return;
    }
    std::uint8_t* row = GetRow(y);
    int count = x2 - x1 + 1;
    switch (m_format) {
    case 8:
        std::memset(row + x1, static_cast<std::uint8_t>(pixel), count);
        break;
    case 15: {
        auto word = static_cast<std::uint16_t>(pixel);
        std::uint8_t* p = row + x1 * 2;
        for (int i = 0; i < count; ++i, p += 2)
            std::memcpy(p, &word, 2);
        break;
    }
    case 32: {
        std::uint8_t* p = row + x1 * 4;
        for (int i = 0; i < count; ++i, p += 4)
            std::memcpy(p, &pixel, 4);
        break;
    }
    // Format 24 has no single-store fill, so its three bytes go pixel by pixel through storePixel.
    default:
        for (int x = x1; x <= x2; ++x)
            storePixel(x, y, pixel);
        break;
    }
}

// setPixel clips each pixel on its own.
void CNUVWinGPage::verticalLine(int x, int y1, int y2, std::uint32_t pixel) {
    if (y1 > y2)
        std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y)
        setPixel(x, y, pixel);
}

// Horizontal and vertical lines take the faster paths. Other lines step along the longer axis and
// take one step on the shorter axis each time the added-up error reaches the longer length. From
// (0,0) to (4,2): longer is 4 and shorter is 2, so the pixels land at (0,0), (1,0), (2,1), (3,1)
// and (4,2), with both endpoints included.
void CNUVWinGPage::line(int x1, int y1, int x2, int y2, std::uint32_t pixel) {
    if (y1 == y2) {
        horizontalLine(x1, x2, y1, pixel);
        return;
    }
    if (x1 == x2) {
        verticalLine(x1, y1, y2, pixel);
        return;
    }
    int dx = x2 - x1;
    int dy = y2 - y1;
    int stepX = dx > 0 ? 1 : -1;
    int stepY = dy > 0 ? 1 : -1;
    int longer = std::abs(dx);
    int shorter = std::abs(dy);
    bool alongX = longer >= shorter;
    if (!alongX)
        std::swap(longer, shorter);
    int error = 0;
    int x = x1;
    int y = y1;
    for (int i = 0; i <= longer; ++i) {
        setPixel(x, y, pixel);
        error += shorter;
        if (error >= longer) {
            error -= longer;
            if (alongX)
                y += stepY;
            else
                x += stepX;
        }
        if (alongX)
            x += stepX;
        else
            y += stepY;
    }
}

// Rows are cut to the clip here so the loop skips rows outside it; column order and column
// clipping are left to horizontalLine.
void CNUVWinGPage::fillRect(int left, int top, int right, int bottom, std::uint32_t pixel) {
    if (top > bottom)
        std::swap(top, bottom);
    top = std::max(top, m_clipTop);
    bottom = std::min(bottom, m_clipBottom);
    for (int y = top; y <= bottom; ++y)
        horizontalLine(left, right, y, pixel);
}

// Both a horizontal and a vertical side draw each corner.
void CNUVWinGPage::frameRect(int left, int top, int right, int bottom, std::uint32_t pixel) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    horizontalLine(left, right, top, pixel);
    horizontalLine(left, right, bottom, pixel);
    verticalLine(left, top, bottom, pixel);
    verticalLine(right, top, bottom, pixel);
}

// The edges are ordered and then clamped into the page, so a rectangle wholly outside collapses
// onto the nearest edge row or column instead of becoming empty: setClip(-20, 5, -10, 9) clips to
// column 0.
void CNUVWinGPage::setClip(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    m_clipLeft = std::clamp(left, 0, m_width - 1);
    m_clipRight = std::clamp(right, 0, m_width - 1);
    m_clipTop = std::clamp(top, 0, m_height - 1);
    m_clipBottom = std::clamp(bottom, 0, m_height - 1);
}

// Before Create the width and height are 0, so this gives right and bottom of -1, which is an
// empty clip.
void CNUVWinGPage::resetClip() {
    m_clipLeft = 0;
    m_clipTop = 0;
    m_clipRight = m_width - 1;
    m_clipBottom = m_height - 1;
}

std::uint32_t CNUVWinGPage::pixelFromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                         std::uint8_t alpha) const {
    std::uint32_t rgb = static_cast<std::uint32_t>(red) << 16 | green << 8 | blue;
    switch (m_format) {
    case 15:
        // Each channel keeps its top five bits: red 255, green 128, blue 0 gives 31 << 10 | 16 <<
        // 5 | 0 = 0x7E00. Format 8 and unknown formats give 0, and alpha is used only in format
        // 32.
        return (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
    case 24:
        return rgb;
    case 32:
        return static_cast<std::uint32_t>(alpha) << 24 | rgb;
    default:
        return 0;
    }
}

std::uint32_t CNUVWinGPage::pixelFromColor(std::uint32_t rgb) const {
    switch (m_format) {
    case 15:
        // The input holds red in bits 16-23, green in 8-15 and blue in 0-7. Each shift moves a
        // channel's top five bits into place, so 0xFF8000 also gives 0x7E00.
        return (rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x03E0) | (rgb >> 3 & 0x001F);
    case 24:
    case 32:
        return rgb;
    default:
        return 0;
    }
}

bool CNUVWinGPage::present() const {
    const PageRect whole{0, 0, m_width - 1, m_height - 1};
    return present(std::span<const PageRect>(&whole, 1));
}

// Returns false without a window; otherwise the window gets the page and the changed rectangles to
// paint.
bool CNUVWinGPage::present(std::span<const PageRect> changed) const {
    if (!m_window)
        return false;
    m_window->paintPage(*this, changed);
    return true;
}
