/*
 * Serves the skin's requests on the main window and a lazily made tooltip window. Size, mask and
 * coordinates go to the QWidget, texts to the configuration, and sounds to the SoundSink. Element
 * events go to the `events` callback. The tooltip setters need createTooltip to have run; only
 * hideTooltip checks for it.
 */
#include "app/qt/ShellSkinHost.h"

#include "app/config/LobbyConfig.h"
#include "app/qt/DialogKit.h"
#include "app/qt/QtText.h"
#include "app/qt/SoundSink.h"
#include "app/qt/TooltipWindow.h"
#include "skin/WindowRegion.h"

#include <QRegion>
#include <QWidget>

ShellSkinHost::ShellSkinHost(QWidget& window, const LobbyConfig& config,
                             std::unique_ptr<SoundSink> sound, Events events)
    : m_window(window), m_config(config), m_sound(std::move(sound)), m_events(std::move(events)) {
    // Started here, so tickCount counts milliseconds since this host was made.
    m_clock.start();
}

ShellSkinHost::~ShellSkinHost() = default;

void ShellSkinHost::dispatch(const ElementEvent& event) {
    m_events(event);
}

std::string ShellSkinHost::text(const std::string& key) {
    return m_config.getText(key);
}

std::uint32_t ShellSkinHost::tickCount() {
    // Truncated to 32 bits, the count wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(m_clock.elapsed());
}

void ShellSkinHost::playSound(const std::string& path) {
    m_sound->play(path);
}

void ShellSkinHost::setClientSize(int width, int height) {
    // The skin sets a fixed size, so the user cannot resize the window; it is then re-centred on
    // screen.
    m_window.setFixedSize(width, height);
    centreOnScreen(&m_window);
}

void ShellSkinHost::applyRegion(const WindowRegion* region) {
    if (!region) {
        m_window.clearMask();
        return;
    }
    QRegion mask;
    for (const WindowRegion::Rect& r : region->rects())
        mask += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_window.setMask(mask);
}

void ShellSkinHost::clientToScreen(int& x, int& y) {
    const QPoint global = m_window.mapToGlobal(QPoint(x, y));
    x = global.x();
    y = global.y();
}

void ShellSkinHost::createTooltip() {
    // Made only once; a later call reuses the window and just hides it.
    if (!m_tooltip)
        m_tooltip = std::make_unique<TooltipWindow>();
    m_tooltip->hide();
}

void ShellSkinHost::setTooltipFont(const std::string& face, int height) {
    QFont font(qtText(face));
    // A height of 0 or below falls back to 12 pixels.
    font.setPixelSize(height > 0 ? height : 12);
    m_tooltip->setFont(font);
}

void ShellSkinHost::setTooltipColor(std::uint32_t colorRef) {
    m_tooltip->setColorRef(colorRef);
}

void ShellSkinHost::setTooltipText(const std::string& text) {
    m_tooltip->setText(qtText(text));
}

void ShellSkinHost::tooltipTextExtent(const std::string& text, int& width, int& height) {
    // QFontMetrics::size measures in the tooltip's current font and takes line breaks into
    // account.
    const QSize size = m_tooltip->fontMetrics().size(0, qtText(text));
    width = size.width();
    height = size.height();
}

void ShellSkinHost::moveTooltip(int screenX, int screenY) {
    m_tooltip->move(screenX, screenY);
}

void ShellSkinHost::resizeTooltip(int width, int height) {
    m_tooltip->resize(width, height);
}

void ShellSkinHost::showTooltip() {
    m_tooltip->show();
}

void ShellSkinHost::hideTooltip() {
    // Safe to call before the skin loads, since dialogs call it whether or not a tooltip exists.
    if (m_tooltip)
        m_tooltip->hide();
}
