/*
 * Tests the new-town dialog and the town panel. The dialog tests check which town types the combo
 * box offers given the towns already placed. They also check that OK without a name raises a
 * prompter message instead of accepting, and that the name field refuses characters the map cannot
 * store and cuts input at 31. TownPanelTest starts the offscreen graphics, hosts a panel in an 800
 * × 900 widget and places Wisby in slot 0. Its tests drive the production lists, type arrows,
 * picture spin box, cancel, town switching and removal with undo, and check what reaches the
 * document only after OK.
 */
#include "DialogTestSupport.h"
#include "DialogTexts.h"
#include "NewTownDialog.h"
#include "OffscreenGraphics.h"
#include "TownPanel.h"
#include "TownPictureView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

namespace {

using NewTownDialogTest = DialogTest;

TEST_F(NewTownDialogTest, OffersOnlyTypesWithRoomAndNeedsAName) {
    // Twelve Hansestadt and four Hansekontor placements leave room only for a Hansefaktorei. The
    // combo box therefore holds a single item, entry 2 of g_stadtName.
    for (int t = 0; t < 12; ++t)
        Place(t, Hansestadt);
    for (int t = 12; t < 16; ++t)
        Place(t, Hansekontor);
    NewTownDialog dialog(doc, prompter, "Visby");
    auto* name = FindControl<QLineEdit>(&dialog, 132, 1013);
    auto* types = FindControl<QComboBox>(&dialog, 132, 1012);
    ASSERT_TRUE(name && types);
    EXPECT_EQ(name->text(), "Visby");
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->itemText(0), UiText(EditorString("g_stadtName", 2)));

    name->clear();
    // OK on an empty name shows entry 3 of g_stadtName through the prompter instead of accepting.
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 132, 1), Qt::LeftButton);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, Utf8(EditorString("g_stadtName", 3)));
    EXPECT_EQ(dialog.result(), 0); // still open

    name->insert(QString::fromUtf8("Lüneburg"));
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 132, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The ü comes back as one code-page byte. The literal is split so that the hex escape does not
    // also take the following "n" as a hex digit.
    EXPECT_EQ(dialog.Name(), "L\xFC"
                             "neburg");
    EXPECT_EQ(dialog.Type(), Hansefaktorei);
}

TEST_F(NewTownDialogTest, TheSelectedTypeIsChosen) {
    NewTownDialog dialog(doc, prompter, "Visby");
    auto* types = FindControl<QComboBox>(&dialog, 132, 1012);
    // With no towns placed, all three types are offered and the first one, Hansestadt, is the
    // default.
    ASSERT_EQ(types->count(), 3);
    EXPECT_EQ(dialog.Type(), Hansestadt);
    // Type() is read after accept, so the selection at that moment decides the result.
    types->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.Type(), Hansekontor);
}

// Both name fields keep only what the map stores and say why they refused.
TEST_F(NewTownDialogTest, NameFieldsRefuseWhatTheMapCannotStore) {
    NewTownDialog dialog(doc, prompter, "");
    auto* name = FindControl<QLineEdit>(&dialog, 132, 1013);
    auto* hint = FindControl<QLabel>(&dialog, 132, kHintId);
    ASSERT_TRUE(name && hint);
    // The placeholder names the 31-character limit before anything is typed.
    EXPECT_TRUE(name->placeholderText().contains("31"));
    // Ł and 中 are dropped as they arrive, while the space between them is kept.
    Type(name, QString::fromUtf8("Łeba 中"));
    EXPECT_EQ(name->text(), "eba ");
    EXPECT_TRUE(hint->text().contains(QString::fromUtf8("„中“"))) << hint->text().toStdString();
    EXPECT_TRUE(hint->isVisibleTo(&dialog));
    QTest::keyClicks(name, "x"); // still there while the user types on
    EXPECT_TRUE(hint->isVisibleTo(&dialog));
    // Setting a fresh valid name hides the hint again.
    name->setText("Bergen");
    EXPECT_FALSE(hint->isVisibleTo(&dialog));
    name->clear();
    // The 40 pasted characters are cut to 31 and the hint names the limit. OK then returns exactly
    // those 31.
    name->insert(QString(40, 'a')); // pasted
    EXPECT_EQ(name->text(), QString(31, 'a'));
    EXPECT_TRUE(hint->text().contains("31"));
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 132, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.Name(), std::string(31, 'a'));
}

// The panel with the real graphics library on the demo data.
class TownPanelTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        std::string error;
        m_graphics = OffscreenGraphics::Start(error, &prompter);
        ASSERT_TRUE(m_graphics) << error;
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 900);
        panel = TownPanel::Create(doc, prompter, m_host.get());
        ASSERT_TRUE(panel);
        // The panel sits against the host's right edge, 6 pixels in, at the full 900 height.
        panel->setGeometry(800 - panel->PanelWidth() - 6, 0, panel->PanelWidth(), 900);
        m_host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        // Wisby is placed only after the panel exists, and the modified flag is then cleared. Each
        // test therefore starts from an unchanged document.
        doc.SetTownName(0, "Wisby");
        Place(0, Hansestadt);
        doc.SetModified(false);
    }
    // The host, which owns the panel, is destroyed before the graphics it was created with, the
    // reverse of SetUp's order.
    void TearDown() override {
        m_host.reset();
        m_graphics.reset();
    }

    void Open(int slot) {
        panel->ShowTown(slot);
        panel->show();
    }
    template <typename T> T* Control(int id) { return FindControl<T>(panel, 135, id); }
    QListWidget* List(int id) { return Control<QListWidget>(id); }
    // Returns the goods of a list in row order, read from each row's UserRole data rather than its
    // text.
    std::vector<int> Goods(int id) {
        std::vector<int> goods;
        for (int row = 0; row < List(id)->count(); ++row)
            goods.push_back(List(id)->item(row)->data(Qt::UserRole).toInt());
        return goods;
    }
    void Click(int id) { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }

    TownPanel* panel = nullptr;

private:
    std::unique_ptr<OffscreenGraphics> m_graphics;
    std::unique_ptr<QWidget> m_host;
};

TEST_F(TownPanelTest, EditsProductionsWithTheirRefusals) {
    Open(0);
    EXPECT_EQ(Control<QLineEdit>(1014)->text(), "Wisby");
    EXPECT_EQ(Control<QLabel>(1040)->text(), UiText(TownTypeText(Hansestadt)));
    EXPECT_EQ(List(1003)->count(), 22);

    // Good 1 keeps good 17 out, in the lists too.
    ASSERT_TRUE(DoubleClickGood(List(1003), 1));
    ASSERT_TRUE(DoubleClickGood(List(1003), 17));
    EXPECT_EQ(Goods(1005), std::vector<int>{1});
    EXPECT_EQ(List(1003)->item(17)->text(), UiText(EditorString("g_pszNamenWaaren", 17)) + " (4)");
    EXPECT_EQ(List(1003)->item(1)->text(), UiText(EditorString("g_pszNamenWaaren", 1)) + " (4)");

    // Eight effective productions, then the ninth is refused with the message.
    for (int good : {2, 3, 4, 5, 6, 7, 8})
        ASSERT_TRUE(DoubleClickGood(List(1003), good));
    // Goods 1 to 8 make eight effective productions. Good 9 is then refused and the prompter
    // records entry 0 of g_stadtMes.
    EXPECT_EQ(Goods(1005).size(), 8u);
    ASSERT_TRUE(DoubleClickGood(List(1003), 9));
    EXPECT_EQ(Goods(1005).size(), 8u);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, Utf8(EditorString("g_stadtMes", 0)));

    // Normal productions: the ninth brings notice 147.
    for (int good : {0, 10, 11, 12, 13, 14, 16})
        ASSERT_TRUE(DoubleClickGood(List(1004), good)) << good;
    EXPECT_EQ(Goods(1006).size(), 7u);
    // Two effective productions taken back free goods 5 and 6 for the normal side.
    ASSERT_TRUE(DoubleClickGood(List(1005), 5));
    ASSERT_TRUE(DoubleClickGood(List(1005), 6));
    ASSERT_TRUE(DoubleClickGood(List(1004), 5));
    ASSERT_EQ(Goods(1006).size(), 8u);
    QString notice;
    // The ninth normal production opens notice d147 as a modal dialog rather than a prompter
    // message, so prompter.shown stays at one. WhenModal records the notice's name and text and
    // accepts it.
    WhenModal([&](QWidget* modal) {
        notice = modal->objectName();
        EXPECT_EQ(modal->findChild<QLabel*>()->text(), UiText(EditorString("g_maxFactorys")));
    });
    ASSERT_TRUE(DoubleClickGood(List(1004), 6));
    EXPECT_EQ(notice, "d147");
    EXPECT_EQ(Goods(1006).size(), 8u);
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(panel->Unsaved());
    // Edits stay in the panel, reported by Unsaved, and do not reach the document yet.
    EXPECT_FALSE(doc.Produces(0, 2, ProductionKind::Effective)); // nothing committed yet

    QSignalSpy finished(panel, &TownPanel::Finished);
    // OK commits everything. Finished fires once, the panel hides, and the document holds 6
    // effective productions (8 minus goods 5 and 6) and 8 normal ones, all passing ValidateMap.
    Click(1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(doc.Produces(0, 2, ProductionKind::Effective));
    EXPECT_TRUE(doc.Produces(0, 5, ProductionKind::Normal));
    EXPECT_EQ(doc.GetEffectiveCount(0), 6);
    EXPECT_EQ(doc.GetNormalCount(0), 8);
    EXPECT_TRUE(doc.IsModified());
    const auto broken = ValidateMap(doc.State());
    // The streamed broken.front() is only evaluated when the expectation fails, which means broken
    // is non-empty at that point.
    EXPECT_TRUE(broken.empty()) << broken.front();
}

TEST_F(TownPanelTest, ReturnOnAProductionActsAsADoubleClick) {
    Open(0);
    List(1003)->setFocus();
    // Return on a selected row of the first list adds that good, as a double click does. Enter on
    // list 1005 removes it again.
    List(1003)->setCurrentRow(3);
    QTest::keyClick(List(1003), Qt::Key_Return);
    EXPECT_EQ(Goods(1005), std::vector<int>{3});
    List(1005)->setCurrentRow(0);
    QTest::keyClick(List(1005), Qt::Key_Enter);
    EXPECT_TRUE(Goods(1005).empty());
    // List 1005 is empty by now, so Return has no row to act on and the first list keeps all 22
    // rows.
    QTest::keyClick(List(1005), Qt::Key_Return); // nothing selected: nothing happens
    EXPECT_EQ(List(1003)->count(), 22);
}

// Run by ctest also at QT_SCALE_FACTOR 2: the picture is drawn at the
// device size, with the detail its 256 × 160 source holds, not drawn at
// 200 × 120 and doubled (where every 2 × 2 block of device pixels is one
// colour).
TEST_F(TownPanelTest, ThePictureIsDrawnAtDeviceSize) {
    Open(0);
    TownPictureView* view = panel->PictureView();
    const qreal ratio = view->devicePixelRatioF();
    const QImage shown = view->grab().toImage();
    // The grab measures 200 × 120 logical pixels times the ratio. Below scale 2 only this size is
    // checked.
    ASSERT_EQ(shown.size(), QSize(qRound(200 * ratio), qRound(120 * ratio)));
    if (ratio < 2)
        return;
    // Counts the 2 × 2 device-pixel blocks that are not a single colour. More than 200 of them
    // shows the picture carries detail beyond a doubled 200 × 120 image.
    int mixedBlocks = 0;
    for (int y = 0; y + 1 < shown.height(); y += 2)
        for (int x = 0; x + 1 < shown.width(); x += 2) {
            const QRgb corner = shown.pixel(x, y);
            if (shown.pixel(x + 1, y) != corner || shown.pixel(x, y + 1) != corner ||
                shown.pixel(x + 1, y + 1) != corner)
                ++mixedBlocks;
        }
    EXPECT_GT(mixedBlocks, 200);
}

TEST_F(TownPanelTest, TypeArrowsAndPictureSpin) {
    Open(0);
    // Button 1010 steps the type one way and 1011 the other, and at either end the type stays put.
    Click(1010); // a Hansestadt stays
    EXPECT_EQ(Control<QLabel>(1040)->text(), UiText(TownTypeText(Hansestadt)));
    Click(1011);
    EXPECT_EQ(Control<QLabel>(1040)->text(), UiText(TownTypeText(Hansekontor)));
    Click(1011);
    Click(1011); // a Hansefaktorei stays
    EXPECT_EQ(Control<QLabel>(1040)->text(), UiText(TownTypeText(Hansefaktorei)));

    TownPictureView* view = panel->PictureView();
    auto* spin = Control<QSpinBox>(1022);
    const int first = view->Index();
    EXPECT_EQ(spin->value(), first);
    const QImage before = view->grab().toImage();
    const int presented = view->PresentedFrames();
    spin->stepBy(1);
    EXPECT_NE(view->Index(), first);
    EXPECT_EQ(spin->value(), view->Index());
    // PresentedFrames rising shows that the spin redraws the view immediately.
    EXPECT_GT(view->PresentedFrames(), presented); // redrawn at once
    EXPECT_NE(view->grab().toImage(), before);
    spin->stepBy(-1);
    EXPECT_EQ(view->Index(), first);

    // OK writes the final type and picture back. Since the spin returned to the first index, the
    // stored picture is that first one.
    Click(1);
    EXPECT_EQ(doc.GetTownType(0), Hansefaktorei);
    EXPECT_EQ(doc.GetTypeCount(Hansefaktorei), 1);
    EXPECT_EQ(doc.GetTownPicture(0), first);
}

TEST_F(TownPanelTest, CancelDropsAndAnotherTownAsksFirst) {
    Place(1, Hansestadt);
    Open(0);
    // Cancel, button 2, drops the pending production without asking anything.
    DoubleClickGood(List(1003), 2);
    Click(2);
    EXPECT_FALSE(doc.Produces(0, 2, ProductionKind::Effective));
    EXPECT_TRUE(prompter.shown.empty());

    Open(0);
    DoubleClickGood(List(1003), 2);
    // Opening another town with unsaved edits asks first. Answering no discards the edits, and the
    // panel still moves to slot 1 with an empty effective list.
    prompter.answer = false;
    Open(1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].question);
    EXPECT_FALSE(doc.Produces(0, 2, ProductionKind::Effective));
    EXPECT_EQ(panel->CurrentSlot(), 1);
    EXPECT_TRUE(Goods(1005).empty());
}

TEST_F(TownPanelTest, RemoveAndUndo) {
    // Town 0 gets a committed production so that undo can be checked to bring it back.
    doc.AddProduction(0, 2, ProductionKind::Effective);
    Open(0);
    const int picture = panel->PictureView()->Index();
    QSignalSpy finished(panel, &TownPanel::Finished);
    // Remove, button 3, asks through the prompter, finishes the panel, takes town 0 out of the
    // system and clears the name field.
    Click(3);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].question);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(doc.IsInSystem(0));
    EXPECT_TRUE(Control<QLineEdit>(1014)->text().isEmpty());

    // Undo returns the restored slot 0 and brings back its name, its production and its picture
    // index.
    EXPECT_EQ(panel->Undo(), 0);
    EXPECT_TRUE(doc.IsInSystem(0));
    EXPECT_EQ(panel->CurrentSlot(), 0);
    EXPECT_EQ(Control<QLineEdit>(1014)->text(), "Wisby");
    EXPECT_EQ(Goods(1005), std::vector<int>{2});
    EXPECT_EQ(panel->PictureView()->Index(), picture);
}

} // namespace
