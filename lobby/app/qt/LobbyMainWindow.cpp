#include "app/qt/LobbyMainWindow.h"

#include "app/dispatch/InputRules.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/Rgb555.h"
#include "skin/MouseInput.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

QRegion ToRegion(std::span<const PageRect> rects) {
    QRegion region;
    for (const PageRect& rect : rects)
        region += QRect(rect.left, rect.top, rect.width(), rect.height());
    return region;
}

} // namespace

// No maximise flag and, from the skin, a fixed size (minimum = maximum):
// window managers that honour the size hints offer no maximise. Openbox
// draws its maximise button even so, disabled (its default theme draws that
// in the same look), and it does nothing: it lays out a button whenever a
// present one lies between it and the title, so the outer ones keep their
// places, and minimise lies there in its default layout; Motif hints cannot
// remove minimise there. The lobby's X server test checks that maximising
// is not offered and leaves the size.
LobbyMainWindow::LobbyMainWindow(MainWindowEvents& events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_events(events) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void LobbyMainWindow::setPage(const CNUVWinGPage* page) {
    m_page = page;
    m_shown = QImage();
}

void LobbyMainWindow::matchPage() {
    if (!m_page || m_page->GetFormat() != 15 || !m_page->GetBits()) {
        m_shown = QImage();
        return;
    }
    const QSize size(m_page->GetWidth(), m_page->GetHeight());
    if (m_shown.size() == size)
        return;
    m_shown = QImage(size, QImage::Format_RGB32);
    ConvertPageRect(*m_page, {0, 0, size.width() - 1, size.height() - 1}, m_shown.bits(),
                    static_cast<std::size_t>(m_shown.bytesPerLine()));
}

void LobbyMainWindow::paintPage(const CNUVWinGPage& page, std::span<const PageRect> changed) {
    if (&page != m_page)
        setPage(&page);
    // Painted at once, on the step that drew the page: a posted update would
    // wake the event loop once more for every step that changed something.
    // While paints convert straight into the backing store, the copy is not
    // kept: it would only be converted once more and copied again.
    if (m_direct) {
        repaint(ToRegion(changed));
        return;
    }
    if (m_shown.isNull() || m_shown.size() != QSize(page.GetWidth(), page.GetHeight())) {
        matchPage();
        repaint();
        return;
    }
    // Converted here, on the step that drew them, rather than by the paint
    // engine over the whole page on every paint.
    for (const PageRect& rect : changed)
        ConvertPageRect(page, rect, m_shown.bits(),
                        static_cast<std::size_t>(m_shown.bytesPerLine()));
    repaint(ToRegion(changed));
}

QImage* LobbyMainWindow::pixelTarget(QPaintDevice* device) const {
    if (!device || device->devType() != QInternal::Image || !m_page || m_page->GetFormat() != 15 ||
        !m_page->GetBits())
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    // Page pixels become 0xFFRRGGBB: opaque, so valid premultiplied too.
    // A shared image would copy itself away from the store on the first write.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1 || !image->isDetached() ||
        image->width() < m_page->GetWidth() || image->height() < m_page->GetHeight())
        return nullptr;
    return image;
}

QImage* LobbyMainWindow::directTarget() const {
    // The device the widget stack sends this paint to: the backing store's
    // image, or a grab's pixmap. Not through a painter: setting one up costs
    // more than converting a small rectangle.
    QPoint offset;
    QPaintDevice* device = redirected(&offset);
    if (sharedPainter() || !offset.isNull())
        return nullptr;
    return pixelTarget(device);
}

void LobbyMainWindow::paintEvent(QPaintEvent* event) {
    // On the backing store at one device pixel per page pixel the changed
    // rectangles go from the page straight into the store's image: one pass
    // over their pixels instead of a conversion and a copy. A grab, a dense
    // screen or another kind of store takes the copy below.
    if (QImage* target = directTarget()) {
        m_direct = true;
        m_shown = QImage();
        for (const QRect& rect : event->region())
            ConvertPageRect(*m_page, {rect.left(), rect.top(), rect.right(), rect.bottom()},
                            target->bits(), static_cast<std::size_t>(target->bytesPerLine()));
        return;
    }
    m_direct = false;
    matchPage();
    if (m_shown.isNull())
        return;
    // The application rounds the device pixel ratio down to a whole number,
    // so drawing at the logical size enlarges by that factor; without
    // smoothing the pixels stay crisp. Only the parts asked for are drawn.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect& rect : event->region())
        painter.drawImage(rect, m_shown, rect);
}

QPoint LobbyMainWindow::pointer() {
    // Asked once only: a pointer outside stays there until an enter event,
    // and one inside (also where the window is yet to be mapped) moves only
    // with events the window gets.
    if (!m_pointer)
        m_pointer = mapFromGlobal(QCursor::pos());
    return *m_pointer;
}

void LobbyMainWindow::mouse(QMouseEvent* event) {
    const Qt::MouseButtons held = event->buttons();
    m_buttons = (held & Qt::LeftButton ? MouseInput::LeftButton : 0) |
                (held & Qt::RightButton ? MouseInput::RightButton : 0);
    const QPoint at = event->position().toPoint();
    m_pointer = at;
    m_events.mouseInput(at.x(), at.y(), m_buttons, 0);
}

void LobbyMainWindow::mouseMoveEvent(QMouseEvent* event) {
    mouse(event);
}
void LobbyMainWindow::mousePressEvent(QMouseEvent* event) {
    mouse(event);
}
void LobbyMainWindow::mouseReleaseEvent(QMouseEvent* event) {
    mouse(event);
}
// The skin tells double clicks apart itself, from the times of two releases.
void LobbyMainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    mouse(event);
}

void LobbyMainWindow::wheelEvent(QWheelEvent* event) {
    const int steps = m_wheel.add(event->angleDelta().y());
    if (steps != 0) {
        const QPoint at = event->position().toPoint();
        m_pointer = at;
        m_events.mouseInput(at.x(), at.y(), m_buttons, steps);
    }
    event->accept();
}

void LobbyMainWindow::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    if ((mods & Qt::ControlModifier && key == Qt::Key_V) ||
        (mods & Qt::ShiftModifier && key == Qt::Key_Insert)) {
        m_events.paste();
        return;
    }
    if (mods & Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_Insert)) {
        m_events.copy();
        return;
    }
    if (key == Qt::Key_F1) {
        m_events.help();
        return;
    }
    if (mods & Qt::ControlModifier)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_events.typed(13);
        return;
    }
    if (key == Qt::Key_Backspace) {
        m_events.typed(8);
        return;
    }
    for (QChar c : event->text())
        m_events.typed(c.unicode());
}

void LobbyMainWindow::closeEvent(QCloseEvent* event) {
    if (m_events.closeRequested())
        event->accept();
    else
        event->ignore();
}

void LobbyMainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        m_events.activated(isActiveWindow());
    QWidget::changeEvent(event);
}

bool LobbyMainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Enter)
        m_pointer = static_cast<QEnterEvent*>(event)->position().toPoint();
    else if (event->type() == QEvent::Leave)
        m_pointer = QPoint(-1, -1); // outside every element
    // No help button on Linux captions; What's This mode would swallow clicks.
    if (event->type() == QEvent::EnterWhatsThisMode) {
        m_events.help();
        return true;
    }
    return QWidget::event(event);
}
