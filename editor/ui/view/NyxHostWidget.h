#pragma once

#include "NyxApi.h"

#include <QWidget>
#include <functional>

class QImage;
class QPainter;

// The window of a graphics library screen: give HostHandle() to
// nyx_InitScreen, and every frame the library presents on that screen is
// shown here straight from the library's buffer, without a copy.
//
// Painting asks the frame source to draw a frame (which ends by presenting
// it), so an exposed or resized widget always shows a fresh frame, and
// repaint() is the synchronous redraw the editor's views need. A frame
// presented outside a paint event is shown by a synchronous repaint.
//
// On a high-density screen the frame, drawn at the widget's logical size,
// is scaled by the largest whole factor not above the device pixel ratio,
// without smoothing, so its pixels stay crisp.
class NyxHostWidget : public QWidget {
    Q_OBJECT
public:
    explicit NyxHostWidget(QWidget* parent = nullptr);

    NyxHostWindow* HostHandle() { return &m_host; }

    // Draws one frame through the library and presents it. Without a source
    // the widget shows its ordinary background.
    void SetFrameSource(std::function<void()> drawFrame);
    bool HasFrameSource() const { return static_cast<bool>(m_drawFrame); }

    // Frames shown since creation.
    int PresentedFrames() const { return m_presented; }

    // The scale of a frame on a screen of this device pixel ratio.
    static int IntegerScale(qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void Present(void* context, const uint32_t* pixels, int32_t width, int32_t height,
                        int32_t stride);
    void ShowFrame(const QImage& frame, QPainter& painter);

    NyxHostWindow m_host{};
    std::function<void()> m_drawFrame;
    QPainter* m_painter = nullptr;            // the painter of the paint event in progress
    const QImage* m_presentedFrame = nullptr; // a frame presented outside a paint event
    int m_presented = 0;
};
