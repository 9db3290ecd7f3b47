#include "ByteWriter.h"
#include "CTessaroDoc.h"
#include "CTessaroView.h"
#include "CodePage.h"
#include "CommandIds.h"
#include "EditorStrings.h"
#include "FrameTestSupport.h"
#include "MapValidator.h"
#include "StatusPanel.h"
#include "TestData.h"
#include "TownPanel.h"
#include "TurboCrTamsk.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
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

// The town panel's working copy is made against one state of the map. These
// tests leave edits pending in the panel and run the commands that change,
// save or leave the map.
class PendingEditsTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        LeaveChangedMaps(FrameDialogs::SaveAnswer::Discard);
    }
    void LeaveChangedMaps(FrameDialogs::SaveAnswer answer) { dialogs.saveQuestionAnswer = answer; }

    // Places a town in a visible slot and hands it one effective production
    // in the panel only. Answers the slot; `good` is the production.
    int PendingProduction(int& good) {
        const int slot = VisibleSlot();
        Place(slot, "Testhafen");
        auto* offered = View().GetTownPanel()->findChild<QListWidget*>("d135_c1003");
        good = offered->item(0)->data(Qt::UserRole).toInt();
        emit offered->itemDoubleClicked(offered->item(0));
        EXPECT_TRUE(View().GetTownPanel()->Unsaved());
        EXPECT_FALSE(Doc().Produces(slot, good, ProductionKind::Effective));
        prompter.shown.clear();
        Reactivate();
        return slot;
    }
    // Accelerators reach the active window only, which a closed dialog may
    // have left elsewhere.
    void Reactivate() {
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    int KeepQuestions() const {
        int asked = 0;
        for (const auto& shown : prompter.shown)
            asked += shown.question &&
                     shown.caption == CodePageToUtf8(EditorString("g_stadt", 12), g_CodePageApp);
        return asked;
    }
    void ExpectValidAndReleased(const std::string& what) {
        const auto broken = ValidateMap(Doc().State());
        EXPECT_TRUE(broken.empty()) << what << ": " << broken.front();
        EXPECT_EQ(View().GetTownPanel()->CurrentSlot(), kNoPick) << what;
        EXPECT_FALSE(View().GetTownPanel()->isVisible()) << what;
        EXPECT_EQ(View().State().picked, kNoPick) << what;
    }
    QString File(const std::string& name) const {
        return QString::fromStdString((temp / name).string());
    }
};

// A game map block of `n` Hansestaedte without productions in `places`.
std::vector<std::uint8_t> GameMap(std::uint32_t n, const std::vector<std::uint8_t>& places) {
    ByteWriter out;
    out.U32(n);
    out.U16(0xAFFE);
    out.U16(1);
    out.U8(0);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < places.size(); ++i)
            out.U32(0);
    for (std::size_t i = 0; i < places.size(); ++i)
        out.U8(0x40);
    out.Bytes(places);
    for (std::size_t i = 0; i < places.size(); ++i)
        out.U8(0);
    for (int t = 0; t < kMaxTowns; ++t) {
        out.Text("Ort" + std::to_string(t));
        out.U8(0);
    }
    return CTurboCr::Compress(out.Take());
}

// Every command that puts another map (or other budgets) under the panel
// first asks about its edits, commits a yes into the map they were made for
// and releases the panel; the working copy never reaches the changed map.
TEST_F(PendingEditsTest, CommandsThatChangeTheMapSettleThePanelFirst) {
    CTessaroDoc small(prompter);
    small.SetTownCount(16, false);
    for (const char* name : {"open0.tsd", "open1.tsd"})
        ASSERT_TRUE(small.SaveDocument(temp / name));
    testsupport::WriteBytes(temp / "karte.gmf", GameMap(3, {0, 1, 2}));
    struct Case {
        const char* what;
        std::function<void(int round)> run;
        bool keepsTheMap; // the edit, when kept, stays in the map shown afterwards
    } cases[] = {
        {"new map", [&](int) { NewMap(30); }, false},
        {"open",
         [&](int round) {
             dialogs.openAnswer = File("open" + std::to_string(round) + ".tsd");
             QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
         },
         false},
        {"recent file", [&](int) { Action(cmd::FileMru1)->trigger(); }, false},
        {"import",
         [&](int) {
             dialogs.openAnswer = File("karte.gmf");
             Action(cmd::Import)->trigger();
         },
         false},
        {"town count",
         [&](int) {
             OnNextDialog(frame.get(), [](QWidget* dialog) {
                 for (int i = 0; i < 4; ++i)
                     QTest::mouseClick(dialog->findChild<QWidget*>("d140_c5"), Qt::LeftButton);
                 static_cast<QDialog*>(dialog)->accept();
             });
             Action(cmd::TownCount)->trigger();
         },
         true},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            const bool keep = round == 0;
            const std::string what = std::string(c.what) + (keep ? ", kept" : ", dropped");
            Reactivate();
            NewMap(20);
            int good = 0;
            const int slot = PendingProduction(good);
            prompter.answer = keep;
            c.run(round);
            EXPECT_EQ(KeepQuestions(), 1) << what;
            ExpectValidAndReleased(what);
            if (c.keepsTheMap)
                EXPECT_EQ(Doc().Produces(slot, good, ProductionKind::Effective), keep) << what;
            else
                EXPECT_NE(Doc().GetTownCount(), 20) << what;
        }
    }
}

// Save, Save As, Export and leaving the program ask about pending edits
// first, so what is written is what the user decided.
TEST_F(PendingEditsTest, SaveExportAndQuitAskAboutPendingEditsFirst) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        NewMap(20);
        int good = 0;
        const int slot = PendingProduction(good);
        prompter.answer = keep;
        dialogs.saveAnswer = File("gespeichert.tsd");
        Action(cmd::FileSaveAs)->trigger();
        EXPECT_EQ(KeepQuestions(), 1);
        ExpectValidAndReleased("save as");
        CTessaroDoc saved(prompter);
        ASSERT_TRUE(saved.LoadDocument(temp / "gespeichert.tsd"));
        EXPECT_EQ(saved.Produces(slot, good, ProductionKind::Effective), keep);
    }

    // Leaving: the keep question, then (the kept edit changed the map) the
    // save question, whose Cancel keeps the window.
    NewMap(20);
    int good = 0;
    const int slot = PendingProduction(good);
    Doc().SetModified(false);
    prompter.answer = true;
    LeaveChangedMaps(FrameDialogs::SaveAnswer::Cancel);
    const int saveQuestions = dialogs.saveQuestions;
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(KeepQuestions(), 1);
    EXPECT_EQ(dialogs.saveQuestions, saveQuestions + 1);
    EXPECT_TRUE(Doc().Produces(slot, good, ProductionKind::Effective));
    LeaveChangedMaps(FrameDialogs::SaveAnswer::Discard);

    // Export of a complete map whose shown town has a new name typed.
    NewMap(16);
    const int town = VisibleSlot();
    Place(town, "Alt");
    prompter.answer = true;
    Action(cmd::DistributeTowns)->trigger();
    Action(cmd::DistributeProductions)->trigger();
    ASSERT_EQ(Doc().GetExportState(), 0);
    Move(SymbolCentre(town));
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, SymbolCentre(town));
    ASSERT_EQ(View().GetTownPanel()->CurrentSlot(), town);
    auto* name = View().GetTownPanel()->findChild<QLineEdit*>("d135_c1014");
    name->selectAll();
    QTest::keyClicks(name, "Neu");
    prompter.shown.clear();
    dialogs.saveAnswer = File("karte.gmf");
    Action(cmd::Export)->trigger();
    EXPECT_EQ(KeepQuestions(), 1);
    CTessaroDoc exported(prompter);
    ASSERT_EQ(exported.ImportGameMap(temp / "karte.gmf").status, GmfImportStatus::Imported);
    EXPECT_EQ(exported.GetTownName(town), "Neu");
}

TEST_F(PendingEditsTest, UndoWaitsForPendingEditsAndKeepsItsStep) {
    NewMap(20);
    int good = 0;
    const int slot = PendingProduction(good);
    QTest::mouseClick(View().GetTownPanel()->findChild<QWidget*>("d135_c3"), Qt::LeftButton);
    ASSERT_FALSE(Doc().IsInSystem(slot));
    CTessaroDoc& doc = Doc();
    const int other = slot == 0 ? 1 : 0;
    doc.SetTownType(other, Hansestadt);
    doc.PlaceTown(other);
    View().GetTownPanel()->ShowTown(other);
    auto* offered = View().GetTownPanel()->findChild<QListWidget*>("d135_c1003");
    emit offered->itemDoubleClicked(offered->item(0));
    prompter.shown.clear();
    Action(cmd::EditUndo)->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_FALSE(prompter.shown[0].question);
    EXPECT_FALSE(doc.IsInSystem(slot));
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(ValidateMap(doc.State()).empty());
}

// The map check behind the command line's validate guards every write: a
// map that breaks a rule is refused with the broken rules, never written.
TEST_F(PendingEditsTest, ExportAndSaveRefuseAMapThatBreaksARule) {
    NewMap(16);
    prompter.answer = true;
    Action(cmd::DistributeTowns)->trigger();
    Action(cmd::DistributeProductions)->trigger();
    ASSERT_EQ(Doc().GetExportState(), 0);
    // One production lost without its budget: still "complete", but the
    // budget of good 0 no longer adds up.
    MapState& map = Doc().MutableState();
    for (int t = 0; t < kMaxTowns; ++t)
        if (map.m_ucEffective[t][0]) {
            map.m_ucEffective[t][0] = 0;
            break;
        }
    ASSERT_EQ(Doc().GetExportState(), 0);
    ASSERT_FALSE(ValidateMap(Doc().State()).empty());
    for (int id : {cmd::Export, cmd::FileSaveAs}) {
        prompter.shown.clear();
        dialogs.saveAnswer = File(id == cmd::Export ? "kaputt.gmf" : "kaputt.tsd");
        Action(id)->trigger();
        ASSERT_EQ(prompter.shown.size(), 1u) << id;
        EXPECT_NE(prompter.shown[0].text.find("Budget: Getreide effektiv"), std::string::npos)
            << prompter.shown[0].text;
        EXPECT_FALSE(std::filesystem::exists(temp / dialogs.saveAnswer.toStdString())) << id;
    }
}

// A failed Open or Import leaves the open map, its path and its modified
// state exactly as they were, and says why.
TEST_F(PendingEditsTest, AFailedOpenOrImportChangesNothing) {
    NewMap(20);
    dialogs.saveAnswer = File("gut.tsd");
    Action(cmd::FileSaveAs)->trigger();
    const auto good = testsupport::ReadBytes(temp / "gut.tsd");
    // Two names: Open refuses the file it opened last, even a failed one.
    for (const char* name : {"kurz.tsd", "kurz2.tsd"})
        testsupport::WriteBytes(temp / name, std::vector(good.begin(), good.begin() + 100));
    std::vector<std::uint8_t> noise(300);
    std::uint32_t seed = 12345;
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    testsupport::WriteBytes(temp / "rauschen.gmf", noise);
    Place(VisibleSlot(), "Testhafen");
    View().GetTownPanel()->findChild<QWidget*>("d135_c1")->setFocus();
    QTest::mouseClick(View().GetTownPanel()->findChild<QWidget*>("d135_c1"), Qt::LeftButton);
    const auto before = Doc().SaveDocument();
    const QString title = frame->windowTitle();

    const std::tuple<int, const char*, bool> attempts[] = {
        {cmd::FileOpen, "kurz.tsd", true},   {cmd::FileOpen, "kurz2.tsd", false},
        {cmd::Import, "rauschen.gmf", true}, {cmd::Import, "rauschen.gmf", false},
        {cmd::Import, "fehlt.gmf", true},    {cmd::Import, "fehlt.gmf", false}};
    for (const auto& [id, file, modified] : attempts) {
        Doc().SetModified(modified);
        prompter.shown.clear();
        dialogs.openAnswer = File(file);
        Action(id)->trigger();
        ASSERT_EQ(prompter.shown.size(), 1u) << file;
        EXPECT_NE(prompter.shown[0].text.find(file), std::string::npos) << prompter.shown[0].text;
        EXPECT_EQ(Doc().SaveDocument(), before) << file;
        EXPECT_EQ(Doc().GetPathName(), temp / "gut.tsd") << file;
        EXPECT_EQ(Doc().IsModified(), modified) << file;
        EXPECT_EQ(frame->windowTitle(), title) << file;
    }
}

TEST_F(PendingEditsTest, ImportAsksBeforeDroppingAChangedMapAndNamesDroppedTowns) {
    testsupport::WriteBytes(temp / "viele.gmf", GameMap(41, {}));
    testsupport::WriteBytes(temp / "platz.gmf", GameMap(3, {1, 45, 2}));
    NewMap(20);
    Place(VisibleSlot(), "Testhafen");
    ASSERT_TRUE(Doc().IsModified());
    const auto before = Doc().SaveDocument();
    LeaveChangedMaps(FrameDialogs::SaveAnswer::Cancel);
    dialogs.openAnswer = File("platz.gmf");
    prompter.answer = false;
    Action(cmd::Import)->trigger();
    EXPECT_EQ(dialogs.saveQuestions, 1);
    EXPECT_EQ(Doc().SaveDocument(), before);

    LeaveChangedMaps(FrameDialogs::SaveAnswer::Discard);
    prompter.shown.clear();
    Action(cmd::Import)->trigger();
    EXPECT_EQ(dialogs.saveQuestions, 2);
    EXPECT_EQ(Doc().GetInSystemCount(), 2);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find(" 1 Stadt "), std::string::npos)
        << prompter.shown[0].text;

    prompter.shown.clear();
    dialogs.openAnswer = File("viele.gmf");
    Action(cmd::Import)->trigger();
    EXPECT_EQ(Doc().GetInSystemCount(), 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("41"), std::string::npos) << prompter.shown[0].text;
}

} // namespace
