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
// On a high-density screen a frame drawn at the widget's logical size covers
// the whole widget, so every mouse position (in logical pixels) lands on the
// frame pixel drawn under it. At whole factors each frame pixel becomes a
// block of device pixels, unsmoothed and exact. At fractional factors
// (1.25, 1.5) the frame is enlarged to the next whole factor the same way
// and then scaled down smoothly to the device size: edges stay sharp, and no
// frame pixel is dropped or doubled, which plain nearest-pixel scaling by
// 1.5 would do to every other row.
//
// A widget whose frames are drawn at device size (SetDeviceSizeFrames) has
// them shown pixel for pixel instead: FrameSize() tells the frame source
// which size to draw.
class NyxHostWidget : public QWidget {
    Q_OBJECT
public:
    explicit NyxHostWidget(QWidget* parent = nullptr);

    NyxHostWindow* HostHandle() { return &m_host; }

    // Draws one frame through the library and presents it. Without a source
    // the widget shows its ordinary background.
    void SetFrameSource(std::function<void()> drawFrame);
    bool HasFrameSource() const { return static_cast<bool>(m_drawFrame); }

    // Frames drawn at the device size of the widget rather than its logical
    // size, for pictures with more detail than the logical size holds.
    void SetDeviceSizeFrames(bool on) { m_deviceSizeFrames = on; }
    // The size the frame source draws: logical, or device pixels.
    QSize FrameSize() const;

    // Frames shown since creation.
    int PresentedFrames() const { return m_presented; }

    // The whole factor a logical frame is first enlarged by on a screen of
    // this device pixel ratio: the ratio rounded up, at least 1.
    static int IntegerScale(qreal devicePixelRatio);
    // A frame drawn at logical size as shown at `devicePixelRatio`, in device
    // pixels (`deviceSize`): enlarged by IntegerScale without smoothing, then
    // scaled down smoothly when that overshoots.
    static QImage Scaled(const QImage& frame, qreal devicePixelRatio, QSize deviceSize);
    // The logical pixel under a mouse position: fractional positions (dense
    // screens) belong to the pixel they lie in, not the nearest one.
    static QPoint PixelAt(QPointF position);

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
    bool m_deviceSizeFrames = false;
};
