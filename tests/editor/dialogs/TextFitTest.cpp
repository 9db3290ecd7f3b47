// Every dialog and panel of the editor, shown at its own size (the panels
// as the view places them, on a low screen), with every label's and
// button's text whole: the texts come from the string table and the font
// from the desktop, so no pixel size is fixed in advance. The test runs
// once more at scale 2.
#include "AboutDialog.h"
#include "ChangeCountDialog.h"
#include "CommentDialog.h"
#include "DialogTestSupport.h"
#include "DistributionDialog.h"
#include "NewMapDialog.h"
#include "NewTownDialog.h"
#include "NoticeDialog.h"
#include "OffscreenGraphics.h"
#include "StatusPanel.h"
#include "TownPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The labels and push buttons of `root` whose text is cut: a label on one
// line narrower or lower than its text, a wrapping label lower than its
// lines, a button narrower than it asks for.
std::string ClippedTexts(const QWidget* root) {
    QStringList clipped;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        const QFontMetrics metrics = label->fontMetrics();
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : metrics.horizontalAdvance(label->text()) <= room.width() &&
                                    metrics.height() <= room.height();
        if (!fits)
            clipped << label->objectName() + " \"" + label->text() + "\" " +
                           QString::number(label->width()) + "x" + QString::number(label->height());
    }
    for (const QPushButton* button : root->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(root) || button->text().isEmpty())
            continue;
        if (button->width() < button->sizeHint().width() ||
            button->height() < button->sizeHint().height())
            clipped << button->objectName() + " \"" + button->text() + "\"";
    }
    return clipped.join("; ").toStdString();
}

class TextFitTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        const char* names[] = {"Stadt mit einem langen Namen", "Groningen", "Wisby"};
        for (int t = 0; t < 3; ++t) {
            doc.SetTownName(t, names[t]);
            Place(t, TownType(t));
        }
        doc.AddProduction(0, 2, ProductionKind::Effective);
    }

    // Shows `widget` at its own size and lists its cut texts.
    static std::string Shown(QWidget& widget) {
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        return ClippedTexts(&widget);
    }

    // A panel placed as the view places it, at the right edge of a host as
    // low as a small screen leaves for the map.
    static int HostHeight() {
        return std::min(600, QGuiApplication::primaryScreen()->size().height());
    }
};

TEST_F(TextFitTest, DialogsShowTheirTextsWhole) {
    NewTownDialog newTown(doc, prompter, "Visby");
    EXPECT_EQ(Shown(newTown), "");
    // A refused character brings a hint that must fit too.
    Type(FindControl<QLineEdit>(&newTown, 132, 1013), QString::fromUtf8("中"));
    QApplication::processEvents();
    EXPECT_EQ(ClippedTexts(&newTown), "");

    NewMapDialog newMap(doc, false);
    EXPECT_EQ(Shown(newMap), "");
    ChangeCountDialog count(doc, prompter);
    EXPECT_EQ(Shown(count), "");
    DistributionDialog distribution(doc);
    EXPECT_EQ(Shown(distribution), "");
    NoticeDialog notice;
    EXPECT_EQ(Shown(notice), "");
    AboutDialog about("1.0");
    EXPECT_EQ(Shown(about), "");
    CommentDialog comment;
    comment.SetDocument(&doc);
    WhenModal([&](QWidget*) {
        EXPECT_EQ(ClippedTexts(&comment), "");
        Type(FindControl<QPlainTextEdit>(&comment, 154, 1053), QString::fromUtf8("中"));
        QApplication::processEvents();
        EXPECT_EQ(ClippedTexts(&comment), "");
    });
    comment.exec();
}

TEST_F(TextFitTest, PanelsShowTheirTextsWhole) {
    std::string error;
    auto graphics = OffscreenGraphics::Start(error, &prompter);
    ASSERT_TRUE(graphics) << error;
    QWidget host;
    host.resize(1000, HostHeight());
    auto* status = new StatusPanel(&host);
    status->Fill(doc);
    status->setGeometry(host.width() - status->PanelWidth(), 0, status->PanelWidth(),
                        host.height());
    TownPanel* town = TownPanel::Create(doc, prompter, &host);
    ASSERT_TRUE(town);
    town->setGeometry(host.width() - town->PanelWidth(), 0, town->PanelWidth(), host.height());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(ClippedTexts(status), "");
    status->hide();
    for (int slot : {0, 1, 2}) { // the three types, the longest name
        town->ShowTown(slot);
        town->show();
        QApplication::processEvents();
        EXPECT_EQ(ClippedTexts(town), "") << slot;
    }
    Type(FindControl<QLineEdit>(town, 135, 1014), QString::fromUtf8("中"));
    QApplication::processEvents();
    EXPECT_EQ(ClippedTexts(town), "");
    // The controls fill a panel as low as a small screen's at scale 1
    // without scrolling.
    if (QGuiApplication::primaryScreen()->devicePixelRatio() == 1) {
        town->setGeometry(town->x(), 0, town->width(), 768 - 100);
        QApplication::processEvents();
        EXPECT_FALSE(town->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    }
}

} // namespace
