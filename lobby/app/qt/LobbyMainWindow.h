#pragma once

#include "app/dispatch/InputRules.h"
#include "gfx/PageWindow.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <optional>

class CNUVWinGPage;

// What the main window reports to the shell.
class MainWindowEvents {
public:
    virtual ~MainWindowEvents() = default;
    // Client coordinates, the button state (MouseInput's bits) and whole wheel steps.
    virtual void mouseInput(int x, int y, std::uint32_t buttons, int wheelSteps) = 0;
    virtual void typed(char16_t character) = 0;
    virtual void paste() = 0;
    virtual void copy() = 0;
    virtual void help() = 0;
    virtual void activated(bool active) = 0;
    // The window wants to close; false keeps it open.
    virtual bool closeRequested() = 0;
};

// The lobby's main window: a fixed-size window drawn only from the page.
// It converts the 15-bit page to the screen's 32-bit form straight into the
// backing store where it can, else into a copy kept as last presented; it
// converts and repaints only the rectangles that changed, so an idle window
// costs nothing and a hover costs a button's worth of pixels. Pixels are
// enlarged by whole factors on a dense screen without smoothing.
class LobbyMainWindow : public QWidget, public PageWindow {
public:
    explicit LobbyMainWindow(MainWindowEvents& events);

    void setPage(const CNUVWinGPage* page);
    void paintPage(const CNUVWinGPage& page, std::span<const PageRect> changed) override;
    std::uint32_t buttons() const { return m_buttons; }
    // Where the mouse is, in client coordinates, as the window's own mouse
    // events tell (outside once it left); asked of the window system once,
    // before the first of them. The logic step polls it twenty times a
    // second: a query each time would be a round trip to the X server, and
    // a mouse that stays outside the window sends it no event.
    QPoint pointer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void mouse(QMouseEvent* event);
    // Converts the whole page when the shown copy does not match it yet.
    void matchPage();
    // `device` when page pixels may be converted straight into it: an
    // unshared 32-bit image at one device pixel per page pixel, at least
    // the page's size.
    QImage* pixelTarget(QPaintDevice* device) const;
    // The image this paint may convert into, if any (see pixelTarget).
    QImage* directTarget() const;

    MainWindowEvents& m_events;
    const CNUVWinGPage* m_page = nullptr;
    QImage m_shown;        // the page as presented, 0xFFRRGGBB; empty while paints convert directly
    bool m_direct = false; // the last paint converted straight into the backing store
    std::uint32_t m_buttons = 0;
    std::optional<QPoint> m_pointer;
    input::WheelSteps m_wheel;
};
