#pragma once

// What the map view does with the mouse, the wheel and the arrow keys,
// free of any window system: scroll position, right-button drag, hovered
// and picked slot. The view feeds it client coordinates and repaints when
// told to.

#include "MapFrame.h"
#include "MapScroll.h"
#include "TownTables.h"

class MapViewInput {
public:
    static constexpr int kArrowStep = 100;
    static constexpr int kWheelNotch = 120;       // wheel delta of one notch
    static constexpr int kWheelNotchPixels = 120; // pixels scrolled per notch

    explicit MapViewInput(const TownRecords& towns) : m_towns(towns) {}

    // The client size and the status panel's client width; clamps.
    void Resize(int width, int height);
    void SetPanelWidth(int width);

    const MapViewState& State() const { return m_state; }
    void SetPicked(int slot) { m_state.picked = slot; }
    void SetHovered(int slot) { m_state.hovered = slot; }
    int MapX() const { return m_mapX; }
    int MapY() const { return m_mapY; }

    // The first slot whose symbol box, edges included, holds the map point;
    // kNoSlot when none does.
    int SlotAt(int mapX, int mapY) const;
    // The mouse at (x, y); true when the hovered slot changed.
    bool Hover(int x, int y);

    // True when a drag starts (the map does not fit and none is running).
    bool PressRight(int x, int y);
    // True when a drag ended.
    bool ReleaseRight();
    // A move with the right button alone held: scrolls 1.5 times the way
    // the mouse went since the last move.
    void DragTo(int x, int y);

    // One wheel event of `delta` (kWheelNotch per notch, positive upwards);
    // sideways scrolls x instead of y. Parts of a step add up.
    void Wheel(int delta, bool sideways);
    // An arrow key: dx, dy of -1, 0 or 1.
    void Arrow(int dx, int dy);

private:
    void Clamp();

    const TownRecords& m_towns;
    MapViewState m_state{0, 0, 255, kNoPick};
    int m_width = 0, m_height = 0, m_panelWidth = 0;
    int m_anchorX = 0, m_anchorY = 0;
    bool m_dragging = false;
    int m_mapX = 0, m_mapY = 0;
    int m_wheelRestX = 0, m_wheelRestY = 0;
};
