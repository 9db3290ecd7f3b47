/*
 * A SkinHost whose window, sound and tooltip calls do nothing, so a skin runs without a display;
 * text lookups return their key unchanged.
 */
#pragma once

#include "skin/SkinHost.h"

// A window that ignores everything: the page keeps its size whatever the
// script declares.
class QuietHost : public SkinHost {
public:
    std::uint32_t now = 0;
    void dispatch(const ElementEvent&) override {}
    std::string text(const std::string& key) override { return key; }
    // Each read adds 37 before returning: from 0 the reads give 37, 74, 111, so time always
    // advances.
    std::uint32_t tickCount() override { return now += 37; }
    void playSound(const std::string&) override {}
    void setClientSize(int, int) override {}
    void applyRegion(const WindowRegion*) override {}
    void clientToScreen(int&, int&) override {}
    void createTooltip() override {}
    void setTooltipFont(const std::string&, int) override {}
    void setTooltipColor(std::uint32_t) override {}
    void setTooltipText(const std::string&) override {}
    // Width is the character count and height a fixed 12, a size that needs no font.
    void tooltipTextExtent(const std::string& text, int& w, int& h) override {
        w = static_cast<int>(text.size());
        h = 12;
    }
    void moveTooltip(int, int) override {}
    void resizeTooltip(int, int) override {}
    void showTooltip() override {}
    void hideTooltip() override {}
};
