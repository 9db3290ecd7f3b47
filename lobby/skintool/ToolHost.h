#pragma once

#include "gfx/CNUVWinGPage.h"
#include "skin/SkinHost.h"
#include "skin/SkinNames.h"

// The skin's window for the tool: no window at all. It makes the page fit
// the skin's "Main" element when the skin asks for it; everything else
// that belongs to a window is quietly dropped.
class ToolHost : public SkinHost {
public:
    explicit ToolHost(CNUVWinGPage& page) : m_page(page) {}

    int clientWidth() const { return m_width; }
    int clientHeight() const { return m_height; }

    void dispatch(const ElementEvent& event) override;
    std::string text(const std::string& key) override { return key; }
    std::uint32_t tickCount() override { return 0; }
    void playSound(const std::string&) override {}
    void setClientSize(int width, int height) override {
        m_width = width;
        m_height = height;
    }
    void applyRegion(const WindowRegion*) override {}
    void clientToScreen(int&, int&) override {}
    void createTooltip() override {}
    void setTooltipFont(const std::string&, int) override {}
    void setTooltipColor(std::uint32_t) override {}
    void setTooltipText(const std::string&) override {}
    void tooltipTextExtent(const std::string&, int& width, int& height) override {
        width = height = 0;
    }
    void moveTooltip(int, int) override {}
    void resizeTooltip(int, int) override {}
    void showTooltip() override {}
    void hideTooltip() override {}

private:
    CNUVWinGPage& m_page;
    int m_width = skin_names::kPageWidth;
    int m_height = skin_names::kPageHeight;
};
