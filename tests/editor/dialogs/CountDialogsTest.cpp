/*
 * Exercises the count dialogs and the status panel against DialogTest's fresh 20-town document. It
 * covers the new-map dialog's step buttons, the change-count dialog's live excess list and OK
 * gating, and the distribution list's sort order and column widths. It also covers the comment
 * editor's length and code-page limits and the status panel's counters. Each test drives real
 * widgets with QTest clicks and keys. It then checks the widgets and, after OK, accept or reject,
 * the document.
 */
#include "ChangeCountDialog.h"
#include "CommentDialog.h"
#include "DialogTestSupport.h"
#include "DistributionDialog.h"
#include "NewMapDialog.h"
#include "StatusPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

using CountDialogsTest = DialogTest;

// Collects each row's text from top to bottom. An empty list gives an empty QStringList, which is
// what the checks expect while every good still fits.
QStringList Lines(QListWidget* list) {
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

// The steps' limits and the fresh map's budgets are the count rules' own
// test; here the buttons, the field and OK are wired to them.
TEST_F(CountDialogsTest, NewMapButtonsStepTheCountAndOkStartsAFreshMap) {
    // The field starts at the document's 20 towns from SetUp. The one placed town is what OK must
    // clear, as GetInSystemCount then reads 0.
    Place(0, Hansestadt);
    NewMapDialog dialog(doc, true);
    auto* field = FindControl<QLabel>(&dialog, 141, 1019);
    auto* minus = FindControl<QPushButton>(&dialog, 141, 1020);
    auto* plus = FindControl<QPushButton>(&dialog, 141, 1021);
    ASSERT_TRUE(field && minus && plus);
    EXPECT_EQ(field->text(), "20");
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(field->text(), "19");
    // Starting from 20, one step down gives 19 and three steps up give 22. That is the count OK
    // must apply.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_EQ(field->text(), "22");
    EXPECT_EQ(doc.GetTownCount(), 20); // nothing changes before OK
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 141, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(doc.GetTownCount(), 22);
    EXPECT_EQ(doc.GetInSystemCount(), 0);
}

TEST_F(CountDialogsTest, ChangeCountListsTheExcessAsTheCountChanges) {
    // Six placed towns each produce good 2 effectively. This gives the excess list something to
    // report once the count drops: at 18 the message names good 2 with an excess of 1.
    for (int t = 0; t < 6; ++t) {
        Place(t, Hansestadt);
        doc.AddProduction(t, 2, ProductionKind::Effective);
    }
    ChangeCountDialog dialog(doc, prompter);
    auto* field = FindControl<QLineEdit>(&dialog, 140, 1028);
    auto* list = FindControl<QListWidget>(&dialog, 140, 1018);
    auto* minus = FindControl<QPushButton>(&dialog, 140, 7);
    auto* plus = FindControl<QPushButton>(&dialog, 140, 5);
    auto* ok = FindControl<QPushButton>(&dialog, 140, 1);
    ASSERT_TRUE(field && list && minus && plus && ok);
    // The label and the editable field both start at the document's 20.
    EXPECT_EQ(FindControl<QLabel>(&dialog, 140, 1041)->text(), "20");
    EXPECT_EQ(field->text(), "20");
    EXPECT_TRUE(Lines(list).isEmpty());

    // The expected lines are built as the dialog formats them. Entry 4 has its %d and %s replaced
    // by the excess and the good's name, and entry 2 is shown when everything fits.
    const QString allFit = UiText(EditorString("g_stAnzEditMes", 2));
    const QString excess = UiText(EditorString("g_stAnzEditMes", 4))
                               .replace("%d", "1")
                               .replace("%s", UiText(EditorString("g_pszNamenWaaren", 2)));
    // Which counts leave an excess is the count rules' test; here the
    // buttons and the field recompute the list and OK.
    QTest::mouseClick(minus, Qt::LeftButton);
    // Two steps down reach 18, where the excess line appears and OK is disabled. One step back up
    // to 19 brings the all-fit line and enables OK again.
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(field->text(), "18");
    EXPECT_EQ(Lines(list), QStringList{excess});
    EXPECT_FALSE(ok->isEnabled());
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_EQ(Lines(list), QStringList{allFit});
    EXPECT_TRUE(ok->isEnabled());

    // Typing recomputes as well, and keeps OK off for counts out of reach.
    field->selectAll();
    // After selectAll the typed digits replace the whole field, so the field holds exactly this
    // count.
    QTest::keyClicks(field, "18");
    EXPECT_EQ(Lines(list), QStringList{excess});
    EXPECT_FALSE(ok->isEnabled());
    field->selectAll();
    // At 45 only OK's state is checked: it stays disabled for a count the dialog does not accept.
    QTest::keyClicks(field, "45");
    EXPECT_FALSE(ok->isEnabled());
    field->selectAll();
    QTest::keyClicks(field, "22");
    EXPECT_EQ(Lines(list), QStringList{allFit});
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(doc.GetTownCount(), 22);
    // Accepting applies the typed 22 and marks the document modified, and no prompter message is
    // raised on the way.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CountDialogsTest, ChangeCountRefusesToDropAHansefaktoreiPlace) {
    // Four Hansefaktorei placements are made, then the modified flag is cleared. The final check
    // can then prove the refused step left the document untouched.
    for (int t = 0; t < 4; ++t)
        Place(t, Hansefaktorei);
    doc.SetModified(false);
    ChangeCountDialog dialog(doc, prompter);
    // The minus step is refused: the field stays at 20 and the prompter records exactly one
    // message, entry 0 of g_stAnzEditMes.
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 140, 7), Qt::LeftButton);
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 140, 1028)->text(), "20");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, Utf8(EditorString("g_stAnzEditMes", 0)));
    dialog.reject();
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CountDialogsTest, DistributionListsTheTownsByName) {
    // Mixed case, a code-page umlaut and a long name test both the sort order and the column
    // widths.
    const char* names[] = {"Wisby", "Groningen", "aalborg", "G\xF6teborg",
                           "Stadt mit einem langen Namen"};
    for (int t = 0; t < 5; ++t) {
        doc.SetTownName(t, names[t]);
        Place(t, t == 1 ? Hansekontor : Hansestadt);
    }
    // Only town 0, Wisby, produces, so its third column reads 1 / 0 while aalborg's reads 0 / 0.
    doc.AddProduction(0, 2, ProductionKind::Effective);
    DistributionDialog dialog(doc);
    auto* list = FindControl<QTreeWidget>(&dialog, 152, 1018);
    ASSERT_TRUE(list);
    QStringList shown;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        shown << list->topLevelItem(row)->text(0);
    // By the language's order: case aside, and "ö" beside "o", not after "z".
    EXPECT_EQ(shown, (QStringList{"aalborg", QString::fromUtf8("Göteborg"), "Groningen",
                                  "Stadt mit einem langen Namen", "Wisby"}));
    // Row 2 is Groningen, the one town placed as Hansekontor, and its type column shows entry 4 of
    // g_stadtVert.
    EXPECT_EQ(list->topLevelItem(2)->text(1), UiText(EditorString("g_stadtVert", 4)));
    EXPECT_EQ(list->topLevelItem(0)->text(2), "0 / 0");
    EXPECT_EQ(list->topLevelItem(4)->text(2), "1 / 0");

    // Every column shows its title and texts whole, with no sideways scrolling.
    dialog.show();
    // Column and header sizes are only final once the window is exposed, so the layout checks wait
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QFontMetrics metrics(list->font());
    for (int column = 0; column < 3; ++column) {
        // Each header section must lie inside the header viewport and be at least as wide as its
        // title. Each column must also be as wide as every row's text in the list's font.
        const QRect header(list->header()->sectionViewportPosition(column), 0,
                           list->header()->sectionSize(column), list->header()->height());
        EXPECT_TRUE(list->header()->viewport()->rect().contains(header)) << column;
        EXPECT_GE(list->header()->sectionSize(column),
                  metrics.horizontalAdvance(list->headerItem()->text(column)))
            << column;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            EXPECT_GE(list->columnWidth(column),
                      metrics.horizontalAdvance(list->topLevelItem(row)->text(column)));
    }
}

TEST_F(CountDialogsTest, CommentIsLimitedConvertedAndMarksTheMapModified) {
    // The stored comment uses CR LF, but the field must show a single LF.
    doc.SetComment("Alt\r\nzeile");
    CommentDialog dialog;
    dialog.SetDocument(&doc);
    auto* field = FindControl<QPlainTextEdit>(&dialog, 154, 1053);
    ASSERT_TRUE(field);
    WhenModal([&](QWidget*) {
        EXPECT_EQ(field->toPlainText(), "Alt\nzeile");
        field->clear();
        // The 420 pasted characters are cut to 399, the limit the hint names further down.
        field->insertPlainText(QString(420, QChar(u'\u00e4'))); // pasted
        EXPECT_EQ(field->toPlainText().size(), 399);
        QTest::keyClicks(field, "xy"); // typing at the limit adds nothing
        EXPECT_EQ(field->toPlainText().size(), 399);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Each ä is stored as one code-page byte, so 399 characters give exactly 399 bytes.
    EXPECT_EQ(doc.GetComment(), std::string(399, '\xE4'));
    EXPECT_TRUE(doc.IsModified());

    // Cancel keeps the comment.
    doc.SetModified(false);
    // Here the dialog is rejected directly rather than through WhenModal, which always accepts the
    // modal dialog it handles.
    QTimer::singleShot(0, [&] {
        field->setPlainText("anders");
        dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(doc.GetComment(), std::string(399, '\xE4'));
    EXPECT_FALSE(doc.IsModified());

    // Line breaks are stored as two bytes, so they fill the comment sooner;
    // characters the code page lacks are refused as typed, with a hint.
    auto* hint = FindControl<QLabel>(&dialog, 154, kHintId);
    ASSERT_TRUE(hint);
    WhenModal([&](QWidget*) {
        field->clear();
        // Both Ł and 中 are refused as typed. The field keeps only "eba " and the hint quotes 中.
        Type(field, QString::fromUtf8("Łeba 中"));
        EXPECT_EQ(field->toPlainText(), "eba ");
        EXPECT_TRUE(hint->text().contains(QString::fromUtf8("„中“")));
        field->clear();
        // 133 lines, each an "a" and a break, make 266 characters in the field. They make 133 × 3
        // = 399 stored bytes, since each break takes two. The comment is then full, so the
        // following "b" is refused and the hint names 399.
        for (int i = 0; i < 133; ++i) {
            QTest::keyClick(field, Qt::Key_A);
            QTest::keyClick(field, Qt::Key_Return);
        }
        EXPECT_TRUE(hint->text().contains(QString::fromUtf8("„中“"))); // it stays
        QTest::keyClicks(field, "b");
        EXPECT_EQ(field->toPlainText().size(), 266);
        EXPECT_TRUE(hint->text().contains("399"));
        // Tab leaves the field for the buttons; it types nothing.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_FALSE(field->toPlainText().contains('\t'));
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(doc.GetComment().size(), 399u);
    // The stored comment is exactly 399 bytes and ends with the last "a" and its CR LF.
    EXPECT_EQ(doc.GetComment().substr(doc.GetComment().size() - 3), "a\r\n");
}

TEST_F(CountDialogsTest, StatusPanelShowsTheCounters) {
    // Town 0 and town 16 are placed with different types, and town 0 gets one effective
    // production, so the counters differ from a bare map.
    Place(0, Hansestadt);
    Place(16, Hansefaktorei);
    doc.AddProduction(0, 2, ProductionKind::Effective);
    StatusPanel panel;
    panel.Fill(doc);
    const auto text = [&](int id) { return FindControl<QLabel>(&panel, 130, id)->text(); };
    // The labels are checked by control number against fixed values and against the document's
    // GetProductionTotal. Label 1037 must read that total less one.
    EXPECT_EQ(text(1034), "20");
    EXPECT_EQ(text(1035), "1");
    EXPECT_EQ(text(1039), "1");
    EXPECT_EQ(text(1049), "/ 4");
    EXPECT_EQ(text(1036), QString::number(doc.GetProductionTotal()));
    EXPECT_EQ(text(1037), QString::number(doc.GetProductionTotal() - 1));
    EXPECT_EQ(text(1068), UiText(EditorString("g_karteAnz", 0)));
}

} // namespace
