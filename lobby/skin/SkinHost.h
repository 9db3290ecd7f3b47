#pragma once

#include "skin/ElementEvent.h"

#include <cstdint>
#include <string>

class WindowRegion;

// What the skin needs from the window around it. The shell implements it
// with its main window and tooltip window; tests record what was asked.
class SkinHost {
public:
    virtual ~SkinHost() = default;

    // The shell's command dispatcher.
    virtual void dispatch(const ElementEvent& event) = 0;
    // A text of the text table by key (tooltips of the chat lock).
    virtual std::string text(const std::string& key) = 0;
    // Milliseconds of a steady clock (blinking, animation, double clicks).
    virtual std::uint32_t tickCount() = 0;
    // Plays a sound file without waiting for it.
    virtual void playSound(const std::string& path) = 0;

    // The client area becomes width by height, the window centred on the screen.
    virtual void setClientSize(int width, int height) = 0;
    // The window's shape; null: the whole window.
    virtual void applyRegion(const WindowRegion* region) = 0;
    // Client coordinates to screen coordinates.
    virtual void clientToScreen(int& x, int& y) = 0;

    // The tooltip window: made once, hidden; its font and background colour
    // (0x00BBGGRR) come from the skin's default view.
    virtual void createTooltip() = 0;
    virtual void setTooltipFont(const std::string& face, int height) = 0;
    virtual void setTooltipColor(std::uint32_t colorRef) = 0;
    virtual void setTooltipText(const std::string& text) = 0;
    // Width and height of a text in the tooltip's font.
    virtual void tooltipTextExtent(const std::string& text, int& width, int& height) = 0;
    virtual void moveTooltip(int screenX, int screenY) = 0;
    virtual void resizeTooltip(int width, int height) = 0;
    // Shows the tooltip without taking the focus from the main window.
    virtual void showTooltip() = 0;
    virtual void hideTooltip() = 0;
};
