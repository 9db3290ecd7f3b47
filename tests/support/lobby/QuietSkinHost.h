#pragma once

#include "skin/SkinHost.h"

#include <cstdint>
#include <string>

// A window that ignores everything the skin asks of it: the page keeps its
// size whatever the script declares. The clock moves on by `tickStep` at
// every reading (0: only when the caller moves `now`).
class QuietSkinHost : public SkinHost {
public:
    std::uint32_t now = 0;
    std::uint32_t tickStep = 0;

    void dispatch(const ElementEvent&) override {}
    std::string text(const std::string& key) override { return key; }
    std::uint32_t tickCount() override { return now += tickStep; }
    void playSound(const std::string&) override {}
    void setClientSize(int, int) override {}
    void applyRegion(const WindowRegion*) override {}
    void clientToScreen(int&, int&) override {}
    void createTooltip() override {}
    void setTooltipFont(const std::string&, int) override {}
    void setTooltipColor(std::uint32_t) override {}
    void setTooltipText(const std::string&) override {}
    void tooltipTextExtent(const std::string& text, int& width, int& height) override;
    void moveTooltip(int, int) override {}
    void resizeTooltip(int, int) override {}
    void showTooltip() override {}
    void hideTooltip() override {}
};
