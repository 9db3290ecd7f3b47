#pragma once

#include "skin/SkinHost.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>

class LobbyConfig;
class QWidget;
class SoundSink;
class TooltipWindow;

// The skin's host in the program: the main window's size, shape and
// coordinates, the texts, the clock, the sounds and the tooltip window.
// The elements' events go on to the dispatcher.
class ShellSkinHost : public SkinHost {
public:
    using Events = std::function<void(const ElementEvent&)>;

    // `events` takes the elements' events; the dispatcher it calls is made
    // after the skin, so it is reached through it.
    ShellSkinHost(QWidget& window, const LobbyConfig& config, std::unique_ptr<SoundSink> sound,
                  Events events);
    ~ShellSkinHost() override;

    void dispatch(const ElementEvent& event) override;
    std::string text(const std::string& key) override;
    std::uint32_t tickCount() override;
    void playSound(const std::string& path) override;
    void setClientSize(int width, int height) override;
    void applyRegion(const WindowRegion* region) override;
    void clientToScreen(int& x, int& y) override;
    void createTooltip() override;
    void setTooltipFont(const std::string& face, int height) override;
    void setTooltipColor(std::uint32_t colorRef) override;
    void setTooltipText(const std::string& text) override;
    void tooltipTextExtent(const std::string& text, int& width, int& height) override;
    void moveTooltip(int screenX, int screenY) override;
    void resizeTooltip(int width, int height) override;
    void showTooltip() override;
    // Also before the skin made the tooltip: dialogs hide it regardless.
    void hideTooltip() override;

    // Made by createTooltip, when the skin loads.
    TooltipWindow& tooltip() { return *m_tooltip; }

private:
    QWidget& m_window;
    const LobbyConfig& m_config;
    std::unique_ptr<SoundSink> m_sound;
    Events m_events;
    QElapsedTimer m_clock;
    std::unique_ptr<TooltipWindow> m_tooltip;
};
