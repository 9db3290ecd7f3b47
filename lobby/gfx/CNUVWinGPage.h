#pragma once

#include "gfx/NUVGfxPalette.h"
#include "gfx/PageRect.h"
#include "gfx/TextDrawer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class PageWindow;

// One entry of the page's logical palette.
struct PageColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0; // kNoCollapse or 0
};

// The drawing page: an off-screen bitmap of the window's client area, top
// down, rows padded to 4 bytes, in format 8, 15, 24 or 32. The page owns its
// pixel memory; text goes through its TextDrawer (GetDC), which the host
// installs. Coordinates of the clip rectangle are inclusive.
class CNUVWinGPage {
public:
    static constexpr std::uint8_t kNoCollapse = 0x04;

    CNUVWinGPage();
    virtual ~CNUVWinGPage();
    CNUVWinGPage(const CNUVWinGPage&) = delete;
    CNUVWinGPage& operator=(const CNUVWinGPage&) = delete;

    // depth 8, 15, 16, 24 or 32 (15 and 16 both give format 15); 0 x 0
    // becomes 1 x 1. Fills the page with pixel 0 and resets the clip.
    bool Create(PageWindow* window, int width, int height, int depth);

    // In the order of the page's virtual slots.
    virtual TextDrawer* GetDC();
    virtual void Nop() {}
    virtual PageWindow* GetWindow() const;
    virtual void SetPalette(const NUVGfxPalette& palette);
    virtual void GetPalette(NUVGfxPalette& palette) const;

    // The text drawer that stands for the device context; it may keep a
    // reference to this page and read GetBits/GetPitch on every call.
    void SetTextDrawer(std::unique_ptr<TextDrawer> drawer);

    // Counts the Creates: a page made anew holds nothing drawn before.
    std::uint32_t GetGeneration() const { return m_generation; }
    std::uint8_t GetFormat() const { return m_format; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPitch() const { return m_pitch; }
    std::uint8_t* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const std::uint8_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    std::uint8_t* GetRow(int y) { return m_bits.data() + static_cast<std::size_t>(y) * m_pitch; }
    const std::uint8_t* GetRow(int y) const {
        return m_bits.data() + static_cast<std::size_t>(y) * m_pitch;
    }
    const std::array<PageColor, 256>& GetLogicalPalette() const { return m_palette; }

    int GetClipLeft() const { return m_clipLeft; }
    int GetClipTop() const { return m_clipTop; }
    int GetClipRight() const { return m_clipRight; }
    int GetClipBottom() const { return m_clipBottom; }

    // Reads one pixel in the page's format (0 outside the page).
    std::uint32_t getPixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t pixel);
    void horizontalLine(int x1, int x2, int y, std::uint32_t pixel);
    void line(int x1, int y1, int x2, int y2, std::uint32_t pixel);
    void fillRect(int left, int top, int right, int bottom, std::uint32_t pixel);
    void frameRect(int left, int top, int right, int bottom, std::uint32_t pixel);
    void setClip(int left, int top, int right, int bottom);
    // The whole page.
    void resetClip();

    std::uint32_t pixelFromRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                               std::uint8_t alpha = 0) const;
    std::uint32_t pixelFromColor(std::uint32_t rgb) const;

    // Hands the page to its window, the whole of it or only the rectangles
    // that changed; false without a window.
    bool present() const;
    bool present(std::span<const PageRect> changed) const;

private:
    void verticalLine(int x, int y1, int y2, std::uint32_t pixel);
    void storePixel(int x, int y, std::uint32_t pixel);

    PageWindow* m_window = nullptr;
    std::uint8_t m_format = 0;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    std::vector<std::uint8_t> m_bits;
    std::uint32_t m_generation = 0;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = -1;
    int m_clipBottom = -1;
    std::array<PageColor, 256> m_palette{};
    std::unique_ptr<TextDrawer> m_textDrawer;
};
