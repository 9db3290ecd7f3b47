#include "NyxHostWidget.h"

#include "RowCopy.h"

#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

// Puts a frame shown 1:1 straight into a raster backing store, rows copied
// with streaming stores; drawImage would do the same copy with ordinary
// stores, which first read the whole destination in. Only where the result
// is exactly drawImage's (an opaque 32-bit copy, no scaling, nothing clipped
// away); false leaves the frame to drawImage.
bool CopyIntoRasterTarget(const QImage& frame, QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = target->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        frame.format() != QImage::Format_RGB32 || !target->isDetached())
        return false;
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return false;
    const QRect area =
        QRect(QPoint(0, 0), frame.size())
            .translated(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    const QRegion clip = engine->systemClip();
    if (!target->rect().contains(area) || clip.isEmpty() || clip.intersected(area) != QRegion(area))
        return false;
    CopyRowsStreaming(target->bits() + area.y() * target->bytesPerLine() + area.x() * 4,
                      target->bytesPerLine(), frame.constBits(), frame.bytesPerLine(),
                      static_cast<std::size_t>(frame.width()) * 4,
                      static_cast<std::size_t>(frame.height()));
    return true;
}

} // namespace

NyxHostWidget::NyxHostWidget(QWidget* parent) : QWidget(parent) {
    m_host = NyxHostWindow{&NyxHostWidget::Present, this};
}

void NyxHostWidget::SetFrameSource(std::function<void()> drawFrame) {
    m_drawFrame = std::move(drawFrame);
    // Once frames cover the widget, Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent, HasFrameSource());
}

int NyxHostWidget::IntegerScale(qreal devicePixelRatio) {
    const int scale = static_cast<int>(std::ceil(devicePixelRatio - 1e-6));
    return scale < 1 ? 1 : scale;
}

QImage NyxHostWidget::Scaled(const QImage& frame, qreal devicePixelRatio, QSize deviceSize) {
    const int scale = IntegerScale(devicePixelRatio);
    QImage whole = scale == 1 ? frame : frame.scaled(frame.size() * scale);
    if (whole.size() == deviceSize)
        return whole;
    return whole.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPoint NyxHostWidget::PixelAt(QPointF position) {
    return QPoint(static_cast<int>(std::floor(position.x())),
                  static_cast<int>(std::floor(position.y())));
}

QSize NyxHostWidget::FrameSize() const {
    if (!m_deviceSizeFrames)
        return size();
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

void NyxHostWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_presentedFrame) {
        ShowFrame(*m_presentedFrame, painter);
        return;
    }
    if (!m_drawFrame) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    m_painter = &painter;
    m_drawFrame();
    m_painter = nullptr;
}

void NyxHostWidget::Present(void* context, const uint32_t* pixels, int32_t width, int32_t height,
                            int32_t stride) {
    auto* self = static_cast<NyxHostWidget*>(context);
    // Wraps the library's buffer; the image lives only while it is shown.
    const QImage frame(reinterpret_cast<const uchar*>(pixels), width, height,
                       static_cast<qsizetype>(stride) * 4, QImage::Format_RGB32);
    if (self->m_painter) {
        self->ShowFrame(frame, *self->m_painter);
        return;
    }
    self->m_presentedFrame = &frame;
    self->repaint();
    self->m_presentedFrame = nullptr;
}

void NyxHostWidget::ShowFrame(const QImage& frame, QPainter& painter) {
    ++m_presented;
    const qreal ratio = devicePixelRatioF();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QSizeF covered(frame.size());
    if (ratio == 1.0) {
        if (!CopyIntoRasterTarget(frame, painter))
            painter.drawImage(QPointF(0, 0), frame);
    } else if (m_deviceSizeFrames) {
        QImage shown(frame);
        shown.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(0, 0), shown);
        covered /= ratio;
    } else if (ratio == std::floor(ratio)) {
        // Whole factors: the painter's own unsmoothed scaling is exact.
        painter.drawImage(QRectF(QPointF(0, 0), covered), frame);
    } else {
        const QSize device(qRound(frame.width() * ratio), qRound(frame.height() * ratio));
        QImage shown = Scaled(frame, ratio, device);
        shown.setDevicePixelRatio(ratio);
        painter.drawImage(QRectF(QPointF(0, 0), covered), shown);
    }
    // What the frame leaves uncovered (a widget that grew since the frame
    // was drawn) stays black like the map's surroundings.
    const QRectF all(rect());
    if (covered.width() < all.width())
        painter.fillRect(QRectF(covered.width(), 0, all.width() - covered.width(), all.height()),
                         Qt::black);
    if (covered.height() < all.height())
        painter.fillRect(
            QRectF(0, covered.height(), covered.width(), all.height() - covered.height()),
            Qt::black);
}
