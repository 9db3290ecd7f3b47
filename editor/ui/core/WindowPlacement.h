#pragma once

// Where the editor's first window goes on a screen, in the screen's logical
// pixels: its usual size, centred, where that fits the screen's available
// area with room for the window frame; else the whole area, maximised, so
// nothing runs off a small screen (1024 × 768, or 1920 × 1080 at 150 %).
struct ScreenArea {
    int x, y, width, height;
};

struct WindowPlacement {
    ScreenArea area; // of the window's content, without its frame
    bool maximised;
};

constexpr int kFirstWindowWidth = 1280;
constexpr int kFirstWindowHeight = 860;
// What a window manager's frame usually adds around the content.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;

WindowPlacement PlaceFirstWindow(const ScreenArea& available);
