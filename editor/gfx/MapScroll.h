#pragma once

// The map view's scroll position and the rule that keeps it inside the map.
// The editor's view and the command line's render command share it, so a
// frame rendered on the command line shows what the view would show.
struct MapScroll {
    int x = 0; // map pixel at the view's left edge
    int y = 0; // map pixel at the view's top edge

    // Clamps the position for a view of clientWidth × clientHeight pixels.
    // The status panel floats over the view's right edge, so the map may
    // scroll on until its right edge meets the panel's left edge:
    // panelWidth is the panel's client width (0 where there is no panel).
    // A view at least as large as the map on an axis shows it from 0.
    void Clamp(int clientWidth, int clientHeight, int panelWidth);
};
