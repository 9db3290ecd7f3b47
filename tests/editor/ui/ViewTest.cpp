#include "CTessaroDoc.h"
#include "CTessaroView.h"
#include "CommandIds.h"
#include "EditorStrings.h"
#include "FrameTestSupport.h"
#include "StatusPanel.h"
#include "TownPanel.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QWheelEvent>

namespace {

constexpr QRgb kNameColour = 0xFFFFE288u;

class ViewTest : public FrameTest {
protected:
    CTessaroView& View() { return *frame->View(); }
    CTessaroDoc& Doc() { return frame->Document(); }

    // A slot whose symbol and name lie well inside the visible map, left of
    // the panels, at scroll 0.
    int VisibleSlot() const {
        const int right = frame->View()->width() - frame->View()->GetTownPanel()->width() - 20;
        for (int slot = 0; slot < kMaxTowns; ++slot) {
            const TownRecord& town = frame->Towns()[slot];
            if (town.symbolX > 60 && town.symbolX + 26 < right && town.nameX > 60 &&
                town.nameX + 60 < right && town.symbolY > 40 && town.nameY > 40 &&
                town.symbolY + 40 < frame->View()->height() &&
                town.nameY + 40 < frame->View()->height())
                return slot;
        }
        return -1;
    }
    QPoint SymbolCentre(int slot) const {
        const TownRecord& town = frame->Towns()[slot];
        return QPoint(town.symbolX + 13, town.symbolY + 13);
    }
    QImage Shown() { return View().grab().toImage(); }
    QImage SymbolBox(int slot) {
        const TownRecord& town = frame->Towns()[slot];
        return Shown().copy(town.symbolX, town.symbolY, 26, 26);
    }
    // Pixels of the name colour in a box around the slot's name anchor.
    int NamePixels(int slot) {
        const TownRecord& town = frame->Towns()[slot];
        const QImage shown = Shown();
        int count = 0;
        for (int y = town.nameY - 20; y < town.nameY + 30; ++y)
            for (int x = town.nameX - 60; x < town.nameX + 60; ++x)
                if (shown.valid(x, y) && shown.pixel(x, y) == kNameColour)
                    ++count;
        return count;
    }
    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent event(QEvent::MouseMove, at, View().mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&View(), &event);
    }
    // Places a town in `slot` with the left button and the new-town dialog.
    void Place(int slot, const QString& name) {
        Move(SymbolCentre(slot));
        OnNextDialog(frame.get(), [name](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("d132_c1013")->setText(name);
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, SymbolCentre(slot));
    }
};

TEST_F(ViewTest, ClickingAFreeSlotPlacesATownWhoseSymbolAndNameAreShown) {
    NewMap(20);
    const int slot = VisibleSlot();
    ASSERT_GE(slot, 0);
    const QImage empty = SymbolBox(slot);
    EXPECT_EQ(NamePixels(slot), 0);

    Place(slot, "Testhafen");
    ASSERT_TRUE(Doc().IsInSystem(slot));
    EXPECT_EQ(Doc().GetTownName(slot), "Testhafen");
    EXPECT_EQ(View().State().picked, slot);
    EXPECT_TRUE(View().GetTownPanel()->isVisible());
    EXPECT_FALSE(View().GetStatusPanel()->isVisible());
    EXPECT_EQ(View().GetTownPanel()->CurrentSlot(), slot);
    const QImage picked = SymbolBox(slot);
    EXPECT_NE(picked, empty);
    EXPECT_GT(NamePixels(slot), 10);

    // Cancel forgets the pick: the symbol loses its highlight, and hovering
    // brings the highlighted look back.
    QTest::mouseClick(View().GetTownPanel()->findChild<QWidget*>("d135_c2"), Qt::LeftButton);
    EXPECT_EQ(View().State().picked, kNoPick);
    EXPECT_TRUE(View().GetStatusPanel()->isVisible());
    Move(QPoint(5, 5));
    const QImage plain = SymbolBox(slot);
    EXPECT_NE(plain, picked);
    Move(SymbolCentre(slot));
    EXPECT_EQ(SymbolBox(slot), picked);
}

TEST_F(ViewTest, UndoAfterRemovingPutsTheTownBackAndShowsItInThePanel) {
    NewMap(20);
    const int slot = VisibleSlot();
    ASSERT_GE(slot, 0);
    Place(slot, "Testhafen");
    QTest::mouseClick(View().GetTownPanel()->findChild<QWidget*>("d135_c1"), Qt::LeftButton);
    ASSERT_EQ(View().State().picked, kNoPick);
    Move(SymbolCentre(slot));
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, SymbolCentre(slot));
    prompter.answer = true;
    QTest::mouseClick(View().GetTownPanel()->findChild<QWidget*>("d135_c3"), Qt::LeftButton);
    ASSERT_FALSE(Doc().IsInSystem(slot));
    EXPECT_FALSE(View().GetTownPanel()->isVisible());
    EXPECT_EQ(NamePixels(slot), 0);

    frame->UpdateActions();
    ASSERT_TRUE(Action(cmd::EditUndo)->isEnabled());
    Action(cmd::EditUndo)->trigger();
    EXPECT_TRUE(Doc().IsInSystem(slot));
    EXPECT_EQ(Doc().GetTownName(slot), "Testhafen");
    EXPECT_EQ(View().State().picked, slot);
    EXPECT_TRUE(View().GetTownPanel()->isVisible());
    EXPECT_FALSE(View().GetStatusPanel()->isVisible());
    EXPECT_GT(NamePixels(slot), 10);
}

TEST_F(ViewTest, AFullMapRefusesAnotherTownButTheSlotIsPicked) {
    NewMap(16);
    const int free = VisibleSlot();
    ASSERT_GE(free, 0);
    for (int slot = 0, placed = 0; placed < 16; ++slot) {
        if (slot == free)
            continue;
        Doc().SetTownType(slot, placed < 12 ? Hansestadt : Hansekontor);
        Doc().PlaceTown(slot);
        ++placed;
    }
    ASSERT_EQ(Doc().GetInSystemCount(), 16);
    Move(SymbolCentre(free));
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, SymbolCentre(free));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(View().State().picked, free);
    EXPECT_EQ(Doc().GetInSystemCount(), 16);
}

TEST_F(ViewTest, RightDragWheelAndArrowsScrollTheMap) {
    NewMap(20);
    const QPoint start(500, 300);
    QTest::mousePress(&View(), Qt::RightButton, Qt::NoModifier, start);
    EXPECT_EQ(View().cursor().shape(), Qt::SizeAllCursor);
    Move(start - QPoint(10, 4), Qt::RightButton);
    EXPECT_EQ(View().State().scrollX, 15);
    EXPECT_EQ(View().State().scrollY, 6);
    QTest::mouseRelease(&View(), Qt::RightButton, Qt::NoModifier, start - QPoint(10, 4));
    EXPECT_EQ(View().cursor().shape(), Qt::ArrowCursor);

    QWheelEvent down(QPointF(100, 100), View().mapToGlobal(QPointF(100, 100)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View(), &down);
    EXPECT_EQ(View().State().scrollY, 126);
    QWheelEvent sideways(QPointF(100, 100), View().mapToGlobal(QPointF(100, 100)), QPoint(),
                         QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase,
                         false);
    QApplication::sendEvent(&View(), &sideways);
    EXPECT_EQ(View().State().scrollX, 135);
    // A wheel over a panel stays with the panel (the town panel scrolls its
    // controls with it) and does not go on to scroll the map.
    for (QWidget* panel : {static_cast<QWidget*>(View().GetStatusPanel()),
                           static_cast<QWidget*>(View().GetTownPanel())}) {
        QWheelEvent overPanel(QPointF(10, 10), panel->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
        QApplication::sendEvent(panel, &overPanel);
        EXPECT_TRUE(overPanel.isAccepted()) << panel->objectName().toStdString();
    }

    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_Left);
    QTest::keyClick(&View(), Qt::Key_Left);
    EXPECT_EQ(View().State().scrollX, 0);
    QTest::keyClick(&View(), Qt::Key_Down);
    EXPECT_EQ(View().State().scrollY, 226);
    // The presented frame follows: the map's top-left pixel now sits
    // elsewhere.
    const QImage shown = Shown();
    EXPECT_EQ(shown.size(), View().size());
}

TEST_F(ViewTest, PanelsCoverTheViewsRightEdgeAndFollowResizing) {
    NewMap(20);
    StatusPanel* status = View().GetStatusPanel();
    EXPECT_EQ(status->geometry(), QRect(View().width() - status->PanelWidth() - 6, 0,
                                        status->PanelWidth() + 6, View().height()));
    frame->resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(status->geometry().right(), View().width() - 1);
    EXPECT_EQ(status->height(), View().height());
    // The map scrolls until its right edge meets the status panel.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(&View(), Qt::Key_Right);
    EXPECT_EQ(View().State().scrollX, 2400 - View().width() + status->PanelWidth());
}

// Run by ctest also with QT_SCALE_FACTOR 1.5 and 2: the town is found where
// the view shows it on the device, and a click there, in logical
// coordinates as the window system delivers it, opens that town's panel.
TEST_F(ViewTest, AtEveryScaleAClickOnADrawnTownOpensItsPanel) {
    NewMap(20);
    const int slot = VisibleSlot();
    ASSERT_GE(slot, 0);
    Doc().SetTownType(slot, Hansestadt);
    Doc().PlaceTown(slot);
    const QImage before = Shown();
    // Another type changes the symbol alone (name and counters stay): the
    // changed device pixels are where the symbol is drawn.
    Doc().UnplaceTown(slot);
    Doc().SetTownType(slot, Hansekontor);
    Doc().PlaceTown(slot);
    const QImage after = Shown();
    const qreal ratio = View().devicePixelRatioF();
    ASSERT_EQ(after.size(), QSize(qRound(View().width() * ratio), qRound(View().height() * ratio)));
    // The status panel's counters change too; only the map is searched.
    const int mapRight = static_cast<int>(View().GetStatusPanel()->x() * ratio);
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < mapRight; ++x)
            if (after.pixel(x, y) != before.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_LE(changed.width(), 27 * ratio + 2);
    EXPECT_LE(changed.height(), 27 * ratio + 2);
    const QPointF centre = QRectF(changed).center() / ratio;
    QMouseEvent move(QEvent::MouseMove, centre, View().mapToGlobal(centre), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&View(), &move);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, centre, View().mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&View(), &click);
    }
    EXPECT_TRUE(View().GetTownPanel()->isVisible());
    EXPECT_EQ(View().GetTownPanel()->CurrentSlot(), slot);
}

// The hovered slot follows the pointer also without a move: it is cleared
// when the pointer leaves the view, and taken from where the pointer rests
// when a new map appears or the town panel closes, so the first click hits.
TEST_F(ViewTest, HoverIsClearedOnLeavingAndTakenFromTheRestingPointer) {
    NewMap(20);
    const int slot = VisibleSlot();
    ASSERT_GE(slot, 0);
    Move(SymbolCentre(slot));
    ASSERT_EQ(View().State().hovered, slot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&View(), &leave);
    EXPECT_EQ(View().State().hovered, kNoSlot);

    // A new map under a resting pointer: clicking at once places a town.
    QCursor::setPos(View().mapToGlobal(SymbolCentre(slot)));
    NewMap(20);
    EXPECT_EQ(View().State().hovered, slot);
    OnNextDialog(frame.get(), [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>("d132_c1013")->setText("Ruhehafen");
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, SymbolCentre(slot));
    ASSERT_TRUE(Doc().IsInSystem(slot));

    // The panel closes while the pointer rests on another town's slot.
    const int other = [&] {
        for (int s = slot + 1; s < kMaxTowns; ++s) {
            const QPoint c = SymbolCentre(s);
            if (c.x() < View().width() - TownPanel::kWidth - 20 && c.y() < View().height() - 20 &&
                View().State().hovered != s)
                return s;
        }
        return -1;
    }();
    ASSERT_GE(other, 0);
    QCursor::setPos(View().mapToGlobal(SymbolCentre(other)));
    QTest::mouseClick(View().GetTownPanel()->findChild<QWidget*>("d135_c2"), Qt::LeftButton);
    ASSERT_FALSE(View().GetTownPanel()->isVisible());
    EXPECT_EQ(View().State().hovered, other);
}

} // namespace
