/*
 * Paints the picture set for the current face, or else a flat rectangle in the skin's face colour
 * with light and dark edges, then the caption centred on top. The MouseOver and Pressed flags pick
 * the face; mouse() sets them and queues a Click when the left button is released inside after a
 * press.
 */
#include "skin/Button.h"

#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"
#include "skin/SkinContext.h"

#include <algorithm>

namespace {

// Indexed by Face: the fallback face colours and the colour slots read for Normal, Over and Down.
const std::int32_t kFaceDefaults[3] = {0x808080, 0x909090, 0x808080};
const int kFaceSlots[3] = {ColorSlot::Face, ColorSlot::FaceOver, ColorSlot::FacePressed};
const int kCaptionSlots[3] = {ColorSlot::Text, ColorSlot::CaptionOver, ColorSlot::CaptionPressed};

// Moves each 8-bit channel halfway to white or halves it toward black; 0x808080 gives 0xBFBFBF
// lighter (128 + 127/2 = 191) and 0x404040 darker.
std::uint32_t scaleColor(std::uint32_t rgb, bool lighter) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        std::uint32_t c = (rgb >> shift) & 0xFF;
        c = lighter ? c + (255 - c) / 2 : c / 2;
        out |= c << shift;
    }
    return out;
}

} // namespace

void Button::setPicture(Face face, std::unique_ptr<CNUVImage> picture) {
    m_pictures[face] = std::move(picture);
}

// Pressed wins over MouseOver, so a held button shows Down while the pointer is on it.
Button::Face Button::currentFace() const {
    if (hasFlag(Pressed))
        return Down;
    return hasFlag(MouseOver) ? Over : Normal;
}

void Button::paintFace(CNUVWinGPage& page, int x, int y, Face face) {
    if (CNUVImage* picture = m_pictures[face].get()) {
        picture->PutImage(&page, x, y);
        return;
    }
    int right = x + width() - 1, bottom = y + height() - 1;
    std::uint32_t rgb = static_cast<std::uint32_t>(colorOr(kFaceSlots[face], kFaceDefaults[face]));
    page.fillRect(x, y, right, bottom, page.pixelFromColor(rgb));
    std::uint32_t light = page.pixelFromColor(scaleColor(rgb, true));
    std::uint32_t dark = page.pixelFromColor(scaleColor(rgb, false));
    // The Down face swaps the light and dark edges so it looks sunk.
    std::uint32_t topLeft = face == Down ? dark : light, bottomRight = face == Down ? light : dark;
    page.line(x, y, right, y, topLeft);
    page.line(x, y, x, bottom, topLeft);
    page.line(x, bottom, right, bottom, bottomRight);
    page.line(right, y, right, bottom, bottomRight);
}

PageRect Button::captionRect() {
    SkinContext& ctx = context();
    const int textWidth = m_font.textWidth(ctx, m_caption);
    const int textHeight = m_font.height(ctx);
    // Centred in the button, shifted by the caption offset and raised two pixels; an 80-wide
    // button with 40-wide text starts 20 pixels in, plus m_dx.
    const int left = absX() + (width() - textWidth) / 2 + m_dx;
    const int top = absY() + (height() - textHeight) / 2 + m_dy - 2;
    return {left, top, left + textWidth - 1, top + textHeight - 1};
}

PageRect Button::paintBounds() {
    PageRect bounds = rect();
    // Pictures are placed at the top-left corner at their own size, which can exceed the element's
    // rect.
    for (const auto& picture : m_pictures)
        if (picture)
            bounds = bounds.united({absX(), absY(), absX() + picture->GetWidth() - 1,
                                    absY() + picture->GetHeight() - 1});
    if (!m_caption.empty())
        bounds = bounds.united(inflated(captionRect(), kInkMargin));
    return bounds;
}

void Button::paint(CNUVWinGPage& page) {
    Face face = currentFace();
    paintFace(page, absX(), absY(), face);
    if (!m_caption.empty()) {
        const PageRect cell = captionRect();
        std::int32_t color = colorOr(kCaptionSlots[face], 0);
        m_font.draw(context(), cell.left, cell.top, m_caption, textColorRef(color));
    }
    paintChildren(page);
}

bool Button::mouse(const MouseInput& input) {
    if (!contains(input.x, input.y)) {
        // Leaving while pressed drops the press: no click follows.
        setFlag(MouseOver | Pressed, false);
        return false;
    }
    setFlag(MouseOver, true);
    SkinContext& ctx = context();
    if (!hottip().empty())
        ctx.setTooltip(hottip());
    ctx.setCursorKind(1);
    // Holding the left button arms the press; a release inside while still armed is the click.
    if (input.left()) {
        setFlag(Pressed, true);
    } else if (hasFlag(Pressed)) {
        ctx.queueEvent({ElementEvent::Click, this, 0});
        ctx.playEffect("button_pushed");
        setFlag(Pressed, false);
    }
    return true;
}
