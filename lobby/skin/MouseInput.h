#pragma once

#include <cstdint>

// One mouse state as the hit test sees it: client coordinates, the button
// state of the mouse messages, and whole wheel steps (positive: away from
// the user).
struct MouseInput {
    static constexpr std::uint32_t LeftButton = 0x0001;
    static constexpr std::uint32_t RightButton = 0x0002;

    int x = 0;
    int y = 0;
    std::uint32_t buttons = 0;
    int wheel = 0;

    bool left() const { return (buttons & LeftButton) != 0; }
    bool right() const { return (buttons & RightButton) != 0; }
};
