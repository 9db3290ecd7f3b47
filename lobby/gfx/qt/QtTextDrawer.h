#pragma once

#include "gfx/CoveragePicture.h"
#include "gfx/LruCache.h"
#include "gfx/TextDrawer.h"

#include <string>

class CNUVWinGPage;

// Draws texts with Qt's painter straight onto the page's pixel memory: the
// 15-bit page is wrapped as a QImage of Format_RGB555 (the same layout), the
// 32-bit page as Format_RGB32 and the 24-bit page as Format_BGR888.
// A QGuiApplication must exist while fonts are made or text is drawn.
//
// The same texts are drawn every frame, and shaping them is what costs, so
// by default the drawer keeps each drawn text's coverage per font and text
// and blends it itself, and keeps widths per font and text; both caches
// drop their least recently used entries past a size limit.
class QtTextDrawer : public TextDrawer {
public:
    enum class Caching { On, Off };

    explicit QtTextDrawer(CNUVWinGPage& page, Caching caching = Caching::On);

    std::unique_ptr<TextFont> createFont(const FontDesc& desc) override;
    TextSize textExtent(const TextFont& font, std::string_view text) override;
    void drawText(const TextFont& font, int x, int y, std::string_view text,
                  std::uint32_t colorRef) override;
    void setClip(int left, int top, int right, int bottom) override;
    void resetClip() override;

    static constexpr std::size_t kPictureBytes = 4 << 20;
    static constexpr std::size_t kWidths = 8192;

private:
    void drawDirect(const TextFont& font, int x, int y, std::string_view text,
                    std::uint32_t colorRef);
    const CoveragePicture& picture(const TextFont& font, std::string_view text);

    CNUVWinGPage& m_page;
    bool m_caching;
    LruCache<CoveragePicture> m_pictures{kPictureBytes};
    LruCache<int> m_widths{kWidths};
    std::string m_key; // the last key looked up, kept for its memory
    bool m_clipped = false;
    int m_clipLeft = 0, m_clipTop = 0, m_clipRight = 0, m_clipBottom = 0;
};
