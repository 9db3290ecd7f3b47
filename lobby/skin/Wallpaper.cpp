/*
 * Paints an element's background in one of three ways: a filled colour, a picture tiled from an
 * offset, or, when alpha is set, a darkened copy of what the page held beneath the element. The
 * copy is taken once, on the first paint, and is kept as the tiled picture from then on.
 */
#include "skin/Wallpaper.h"

#include "gfx/CNUVWinGPage.h"
#include "skin/PageClip.h"

#include <algorithm>

void Wallpaper::capture(CNUVWinGPage& page, int x, int y, int width, int height) {
    // Set before the checks, so a failed capture is never retried and later paints use the colour
    // or the existing picture.
    m_captured = true;
    // The limits match the 16-bit size that Set takes.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return;
    auto shot = std::make_shared<CNUVImage>();
    if (!shot->Set(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                   page.GetFormat()) ||
        !shot->GetImage(&page, x, y))
        return;
    // Only format 15 is darkened, in place; other formats keep the captured pixels unchanged.
    if (shot->GetFormat() == 15) {
        auto* pixels = reinterpret_cast<std::uint16_t*>(shot->GetData());
        for (std::size_t i = 0; i < shot->GetDataSize() / 2; ++i)
            pixels[i] = static_cast<std::uint16_t>((pixels[i] >> 1) & 0x3DEF);
    }
    picture = std::move(shot);
}

void Wallpaper::paint(CNUVWinGPage& page, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    if (alpha != 0 && !m_captured)
        capture(page, x, y, width, height);
    if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) {
        page.fillRect(x, y, x + width - 1, y + height - 1, page.pixelFromColor(color));
        return;
    }
    PageClip clip(page, x, y, x + width - 1, y + height - 1);
    if (clip.empty())
        return;
    // From one tile before the top-left corner to one past the bottom-right;
    // tiles wholly outside the page's clip rectangle are not visited.
    int tileW = picture->GetWidth(), tileH = picture->GetHeight();
    // The offset is reduced modulo the tile size; for example, x 100, offsetX 10 and tile width 64
    // give startX 46.
    int startX = x + offsetX % tileW - tileW;
    int startY = y + offsetY % tileH - tileH;
    auto firstTile = [](int start, int from, int tile) {
        return from <= start ? start : start + (from - start) / tile * tile;
    };
    // Skips whole tiles left of the clip: with a clip left of 300, firstTile(46, 237, 64) gives 46
    // + 191 / 64 * 64 = 174.
    int fromX = firstTile(startX, page.GetClipLeft() - tileW + 1, tileW);
    int fromY = firstTile(startY, page.GetClipTop() - tileH + 1, tileH);
    int toX = std::min(x + width + tileW, page.GetClipRight() + 1);
    int toY = std::min(y + height + tileH, page.GetClipBottom() + 1);
    for (int ty = fromY; ty < toY; ty += tileH)
        for (int tx = fromX; tx < toX; tx += tileW)
            picture->PutImage(&page, tx, ty);
}
