/*
 * Holds the scroll position, the drag anchors and the wheel remainders for the map view. Every
 * scroll change ends in Clamp, which runs MapScroll with the current client size and panel width,
 * so Resize and SetPanelWidth must be fed before the scroll limits mean anything. Hover turns
 * client points into map points and a slot.
 */
#include "MapViewInput.h"

#include <algorithm>

void MapViewInput::Resize(int width, int height) {
    m_width = width;
    m_height = height;
    Clamp();
}

void MapViewInput::SetPanelWidth(int width) {
    m_panelWidth = width;
    Clamp();
}

void MapViewInput::Clamp() {
    MapScroll scroll{m_state.scrollX, m_state.scrollY};
    scroll.Clamp(m_width, m_height, m_panelWidth);
    m_state.scrollX = scroll.x;
    m_state.scrollY = scroll.y;
}

int MapViewInput::SlotAt(int mapX, int mapY) const {
    for (int slot = 0; slot < kMaxTowns; ++slot) {
        const TownRecord& town = m_towns[slot];
        // The box includes its edges: a symbol at x 100 covers 100 to 100 + kSymbolSize. Where
        // boxes overlap, the lower slot wins.
        if (town.symbolX <= mapX && mapX <= town.symbolX + kSymbolSize && town.symbolY <= mapY &&
            mapY <= town.symbolY + kSymbolSize)
            return slot;
    }
    return kNoSlot;
}

bool MapViewInput::Hover(int x, int y) {
    const int old = m_state.hovered;
    // Points outside the client area are pulled to its edge. Map points are then capped at the
    // map's last pixel.
    x = std::clamp(x, 0, std::max(m_width - 1, 0));
    y = std::clamp(y, 0, std::max(m_height - 1, 0));
    m_mapX = std::min(x + m_state.scrollX, kMapWidth - 1);
    m_mapY = std::min(y + m_state.scrollY, kMapHeight - 1);
    m_state.hovered = SlotAt(m_mapX, m_mapY);
    return m_state.hovered != old;
}

bool MapViewInput::PressRight(int x, int y) {
    // No drag starts when the whole map fits in both directions.
    if (m_dragging || (m_width >= kMapWidth && m_height >= kMapHeight))
        return false;
    m_dragging = true;
    m_anchorX = x;
    m_anchorY = y;
    return true;
}

bool MapViewInput::ReleaseRight() {
    if (!m_dragging)
        return false;
    m_dragging = false;
    m_anchorX = m_anchorY = 0;
    return true;
}

void MapViewInput::DragTo(int x, int y) {
    // Products are truncated towards zero, as an integer conversion does.
    m_state.scrollX += static_cast<int>((m_anchorX - x) * 1.5);
    m_state.scrollY += static_cast<int>((m_anchorY - y) * 1.5);
    // Negative mouse positions are stored as 0 for the next step.
    m_anchorX = std::max(x, 0);
    m_anchorY = std::max(y, 0);
    Clamp();
}

void MapViewInput::Wheel(int delta, bool sideways) {
    int& rest = sideways ? m_wheelRestX : m_wheelRestY;
    // With both constants at 120, a delta scrolls exactly delta pixels and the rest stays 0; the
    // rest only carries parts of a pixel if the constants differ.
    const int units = rest + delta * kWheelNotchPixels;
    const int pixels = units / kWheelNotch;
    rest = units % kWheelNotch;
    (sideways ? m_state.scrollX : m_state.scrollY) -= pixels;
    Clamp();
}

void MapViewInput::Arrow(int dx, int dy) {
    // One key press moves kArrowStep pixels per axis.
    m_state.scrollX += dx * kArrowStep;
    m_state.scrollY += dy * kArrowStep;
    Clamp();
}
