/*
 * Hosts the graphics library's map screen inside a Qt widget and keeps it in step with the
 * document and the mouse and keyboard. InitialUpdate must run first: it creates the screen,
 * textures, fonts and panels, and ShowMap then installs DrawFrame as the frame source and sets
 * m_ready. Until m_ready is set, the document observer, hover repaints and arrow keys do nothing.
 * Input events go to MapViewInput, whose state DrawFrame draws, and then Repaint redraws only the
 * map area outside the visible panel. The status panel and the town panel share the right edge,
 * and each panel switch hides the other one.
 */
#include "CTessaroView.h"

#include "CNYXFont.h"
#include "CTessaroDoc.h"
#include "CommentDialog.h"
#include "EditorStrings.h"
#include "NewMapDialog.h"
#include "NewTownDialog.h"
#include "Nyx2D.h"
#include "NyxBinding.h"
#include "Prompter.h"
#include "StatusPanel.h"
#include "TownPanel.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QWheelEvent>
#include <utility>

namespace {

// Relative to the current folder; InitialUpdate reads one entry per font index from it.
constexpr const char* kFontTable = "./scripts/ttffonts.ini";
// A panel covers the view's right edge with its own width and this margin.
constexpr int kPanelMargin = 6;

// Every frame the library draws is 32-bit ARGB, whatever the display holds.
constexpr int kScreenBitsPerPixel = 32;

} // namespace

CTessaroView::CTessaroView(CTessaroDoc& doc, Prompter& prompter, const TownRecords& towns,
                           std::filesystem::path stringsFile, QWidget* parent)
    : NyxHostWidget(parent), m_doc(doc), m_prompter(prompter), m_towns(towns),
      m_stringsFile(std::move(stringsFile)), m_input(towns) {
    setObjectName("mapView");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Document changes arrive before the view is ready too; they are ignored until ShowMap has
    // created the status panel and the screen is set up.
    m_observer = m_doc.AddObserver([this] {
        if (!m_ready)
            return;
        m_statusPanel->Fill(m_doc);
        Repaint();
    });
}

CTessaroView::~CTessaroView() {
    // Unregistered first, so no document change reaches a view that is being torn down.
    m_doc.RemoveObserver(m_observer);
    // Drops the DrawFrame callback installed by ShowMap, which captures this.
    SetFrameSource(nullptr);
    // The town panel's picture view has a screen and textures of its own,
    // which must go before the library is cleaned up below, not with the
    // view's other children after this body.
    delete m_townPanel;
    m_townPanel = nullptr;
    // Without a loaded library, no fonts, textures or screen were set up, so there is nothing to
    // free.
    if (!nyx_IsLoaded())
        return;
    for (CNYXFont& font : g_clFont)
        font.Free();
    FreeMapTextures(m_textures);
    nyx_CleanUp();
}

bool CTessaroView::InitialUpdate() {
    // Once ready, a repeated call does nothing; a call after a failed screen creation tries again.
    if (m_ready)
        return true;
    LoadEditorStringsOrBuiltIn(m_stringsFile);
    nyx_SetCodePage(static_cast<unsigned>(g_CodePageApp));
    if (!m_screen) {
        // A widget not yet laid out can be 0 × 0; std::max asks for at least a 1 × 1 screen.
        NyxScreenParams params{std::max(width(), 1), std::max(height(), 1), kScreenBitsPerPixel, 0,
                               0};
        m_screen = nyx_InitScreen(HostHandle(), 0, nullptr, &params);
        if (!m_screen) {
            Nyx2DAssert("m_screen");
            return false;
        }
        // Textures are loaded only once a screen exists, together with it, so they are never
        // loaded twice.
        m_textures = LoadMapTextures();
    }
    if (!m_fontsLoaded) {
        for (int i = 0; i < kEditorFontCount; ++i)
            g_clFont[i].LoadFromINI(kFontTable, i);
        m_fontsLoaded = true;
    }
    CreatePanels();
    return true;
}

void CTessaroView::CreatePanels() {
    if (!m_statusPanel) {
        m_statusPanel = new StatusPanel(this);
        m_statusPanel->hide();
    }
    if (!m_townPanel) {
        m_townPanel = TownPanel::Create(m_doc, m_prompter, this);
        // Create may give no panel; every later use of m_townPanel checks it first.
        if (m_townPanel)
            connect(m_townPanel, &TownPanel::Finished, this, &CTessaroView::PanelFinished);
    }
    if (!m_comment)
        m_comment = new CommentDialog(this);
    // Each panel covers its own width and the margin a separate window's
    // frame took.
    m_statusPanel->setFixedWidth(m_statusPanel->PanelWidth() + kPanelMargin);
    if (m_townPanel)
        m_townPanel->setFixedWidth(m_townPanel->PanelWidth() + kPanelMargin);
    // The input is given the panel's own width, without kPanelMargin.
    m_input.SetPanelWidth(m_statusPanel->PanelWidth());
    PlacePanels();
}

void CTessaroView::PlacePanels() {
    // Right-aligned at full height: in an 800-pixel-wide view, a 206-wide panel starts at x 594.
    if (m_statusPanel)
        m_statusPanel->setGeometry(width() - m_statusPanel->width(), 0, m_statusPanel->width(),
                                   height());
    if (m_townPanel)
        m_townPanel->setGeometry(width() - m_townPanel->width(), 0, m_townPanel->width(), height());
}

void CTessaroView::ShowMap() {
    // After the first call only the panels are swapped and the status panel is refilled.
    if (m_ready) {
        if (m_townPanel)
            m_townPanel->hide();
        m_statusPanel->Fill(m_doc);
        m_statusPanel->show();
        return;
    }
    CreatePanels();
    m_statusPanel->Fill(m_doc);
    m_statusPanel->show();
    if (m_townPanel)
        m_townPanel->hide();
    nyx_SwitchActiveScreen(m_screen);
    // The screen is made wider than the widget by the town panel's width, or TownPanel::kWidth
    // without a panel: 800 + 200 gives 1000.
    const int w = width() + (m_townPanel ? m_townPanel->PanelWidth() : TownPanel::kWidth);
    nyx_SetScreenDimensions(0, 0, w, height(), 0.1f, 1000.0f);
    nyx_Set2dClippingMode(1);
    nyx_SetClipRect(0, 0, w, height());
    // Set before the frame source and the first Repaint, so later observer calls refresh the panel
    // and repaint.
    m_ready = true;
    SetFrameSource([this] { DrawFrame(); });
    HoverAtCursor();
    Repaint();
    if (m_stateChanged)
        m_stateChanged();
}

void CTessaroView::RefreshStatusPanel() {
    if (!m_ready)
        return;
    if (m_townPanel) {
        m_townPanel->hide();
        // kNoPick makes the panel forget its town, not just hide it.
        m_townPanel->ShowTown(kNoPick);
    }
    m_statusPanel->Fill(m_doc);
    m_statusPanel->show();
    // update() only schedules a paint, unlike Repaint, which paints before returning.
    update();
}

void CTessaroView::Repaint() {
    // What a shown panel covers cannot change with the map, so the panel
    // need not be painted again with it.
    QRegion visible(rect());
    // With an 800 × 600 view and the status panel at x 594, only the 594 × 600 strip on the left
    // is repainted.
    for (QWidget* panel :
         {static_cast<QWidget*>(m_statusPanel), static_cast<QWidget*>(m_townPanel)})
        if (panel && panel->isVisible())
            visible -= panel->geometry();
    repaint(visible);
}

void CTessaroView::DrawFrame() {
    DrawMapFrame(m_screen, width(), height(), m_doc, m_towns, m_textures, m_input.State());
    if (m_firstMapFrame)
        std::exchange(m_firstMapFrame, nullptr)();
}

bool CTessaroView::FileNew() {
    // Fired before the dialog, so the frame's state follows before the user answers.
    if (m_stateChanged)
        m_stateChanged();
    NewMapDialog dialog(m_doc, m_ready, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Hover and pick of the old map's slots are cleared, because they no longer apply to the new
    // map.
    m_input.SetHovered(kNoSlot);
    m_input.SetPicked(kNoPick);
    // The first new map makes the view visible; later ones only refill the status panel.
    if (m_ready)
        RefreshStatusPanel();
    else
        ShowMap();
    HoverAtCursor();
    Repaint();
    return true;
}

bool CTessaroView::Undo() {
    if (!m_townPanel)
        return false;
    const int slot = m_townPanel->Undo();
    // A negative slot means the panel had nothing to undo.
    if (slot < 0)
        return false;
    ShowTownPanel(slot);
    return true;
}

void CTessaroView::EditComment() {
    // The document is handed over again on each call, before the modal dialog runs.
    m_comment->SetDocument(&m_doc);
    m_comment->exec();
}

void CTessaroView::ReleaseTown() {
    // Read before ShowTown(kNoPick) changes the panel, so the early return below sees the state
    // beforehand.
    const bool shown = m_townPanel && m_townPanel->isVisible();
    if (m_townPanel)
        m_townPanel->ShowTown(kNoPick);
    const bool picked = m_input.State().picked != kNoPick;
    m_input.SetPicked(kNoPick);
    // With no panel shown and no slot picked, nothing on screen changes, so no refresh or repaint
    // is made.
    if (!shown && !picked)
        return;
    RefreshStatusPanel();
    Repaint();
}

// Connected to TownPanel::Finished in CreatePanels.
void CTessaroView::PanelFinished() {
    RefreshStatusPanel();
    m_input.SetPicked(kNoPick);
    HoverAtCursor();
    Repaint();
}

void CTessaroView::ShowTownPanel(int slot) {
    m_input.SetPicked(slot);
    if (m_townPanel) {
        m_townPanel->ShowTown(slot);
        m_townPanel->show();
        m_townPanel->raise();
    }
    // Both panels cover the same right edge, so only one is shown at a time.
    m_statusPanel->hide();
    Repaint();
}

void CTessaroView::LeftRelease() {
    const int slot = m_input.State().hovered;
    // Clicks before ShowMap and clicks whose hovered slot lies outside 0 … kMaxTowns−1 are
    // ignored.
    if (!m_ready || slot < 0 || slot >= kMaxTowns)
        return;
    if (m_townPanel && m_townPanel->CurrentSlot() != kNoPick) {
        // A town still open in the panel with an empty name blocks picking another one; the user
        // gets a message instead.
        if (m_townPanel->NameEmpty()) {
            m_prompter.Message(EditorString("g_kartEditViewMes", 0),
                               EditorString("g_kartEditViewMes", 1), Prompter::Icon::Information);
            return;
        }
    }
    // Marked picked before the checks below, so the slot stays picked when the count limit or a
    // cancelled dialog returns early.
    m_input.SetPicked(slot);
    if (!m_doc.IsInSystem(slot)) {
        // A new town is placed only while the in-system count is below GetTownCount.
        if (m_doc.GetInSystemCount() >= m_doc.GetTownCount()) {
            m_prompter.Message(EditorString("g_kartEditViewMes", 2),
                               EditorString("g_kartEditViewMes", 3), Prompter::Icon::Exclamation);
            return;
        }
        NewTownDialog dialog(m_doc, m_prompter, m_doc.GetTownName(slot), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_doc.SetTownName(slot, dialog.Name());
        m_doc.SetTownType(slot, dialog.Type());
        // Placed only after the name and type from the dialog have been stored.
        m_doc.PlaceTown(slot);
    }
    ShowTownPanel(slot);
}

void CTessaroView::HoverAtCursor() {
    // Where the pointer rests now, so a click needs no move first after a
    // dialog or panel has closed over the map.
    const QPoint at = mapFromGlobal(QCursor::pos());
    // childAt excludes points over a panel, where the map is hidden.
    if (rect().contains(at) && !childAt(at))
        m_input.Hover(at.x(), at.y());
    else
        m_input.SetHovered(kNoSlot);
}

void CTessaroView::leaveEvent(QEvent* event) {
    NyxHostWidget::leaveEvent(event);
    // If nothing is hovered, leaving needs no repaint.
    if (m_input.State().hovered == kNoSlot)
        return;
    m_input.SetHovered(kNoSlot);
    if (m_ready)
        Repaint();
}

void CTessaroView::resizeEvent(QResizeEvent* event) {
    NyxHostWidget::resizeEvent(event);
    if (m_ready) {
        // Before ShowMap the screen is left alone; ShowMap sets its size when the view becomes
        // ready.
        nyx_SwitchActiveScreen(m_screen);
        nyx_SetScreenDimensions(0, 0, width(), height(), 0.1f, 1000.0f);
        nyx_Set2dClippingMode(1);
        nyx_SetClipRect(0, 0, width(), height());
    }
    PlacePanels();
    // The input learns the new size even before the view is ready.
    m_input.Resize(width(), height());
}

void CTessaroView::mousePressEvent(QMouseEvent* event) {
    NyxHostWidget::mousePressEvent(event);
    const QPoint at = PixelAt(event->position());
    // The move cursor appears only when PressRight returns true.
    if (event->button() == Qt::RightButton && m_input.PressRight(at.x(), at.y()))
        setCursor(Qt::SizeAllCursor);
}

void CTessaroView::mouseReleaseEvent(QMouseEvent* event) {
    NyxHostWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && m_input.ReleaseRight())
        unsetCursor();
    if (event->button() == Qt::LeftButton)
        LeftRelease();
}

void CTessaroView::mouseMoveEvent(QMouseEvent* event) {
    NyxHostWidget::mouseMoveEvent(event);
    const QPoint at = PixelAt(event->position());
    // Dragging happens only with the right button alone and no modifier key held.
    if (event->buttons() == Qt::RightButton && event->modifiers() == Qt::NoModifier) {
        m_input.DragTo(at.x(), at.y());
        Repaint();
    }
    // Repaints only when Hover returns true, not on every move.
    if (m_input.Hover(at.x(), at.y()))
        Repaint();
}

void CTessaroView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    // Some platforms turn a wheel with Shift into a sideways wheel already.
    const bool sideways = shift || (delta.y() == 0 && delta.x() != 0);
    // The vertical delta is used when there is one: (0,120) gives 120 upward, (120,0) gives 120
    // sideways, and Shift with (0,120) gives 120 sideways.
    m_input.Wheel(delta.y() != 0 ? delta.y() : delta.x(), sideways);
    const QPoint at = PixelAt(event->position());
    m_input.Hover(at.x(), at.y());
    Repaint();
    // Accepted, so the wheel does not reach the parent widget as well.
    event->accept();
}

void CTessaroView::keyPressEvent(QKeyEvent* event) {
    if (m_ready) {
        int dx = 0, dy = 0;
        switch (event->key()) {
        case Qt::Key_Left:
            dx = -1;
            break;
        case Qt::Key_Up:
            dy = -1;
            break;
        case Qt::Key_Right:
            dx = 1;
            break;
        case Qt::Key_Down:
            dy = 1;
            break;
        default:
            break;
        }
        if (dx || dy) {
            m_input.Arrow(dx, dy);
            Repaint();
            event->accept();
            return;
        }
    }
    // Other keys, and every key before the view is ready, go to the base class.
    NyxHostWidget::keyPressEvent(event);
}
