// The dialogs' tests (the Qt application is made by main): the demo
// game folder as working folder with its string table, and a document of 20
// towns on a recording prompter.
#pragma once

#include "DialogSupport.h"
#include "ModelTestSupport.h"
#include "TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto demo = testsupport::DemoDir() / "editor";
        ASSERT_TRUE(std::filesystem::exists(demo / "strings.dat")) << demo;
        m_cwd = std::make_unique<testsupport::ScopedCurrentDir>(demo);
        LoadEditorStrings("strings.dat");
        doc.ResetMap();
        doc.SetTownCount(kNewMapTownCount, false);
        doc.SetModified(false);
    }

    void Place(int town, TownType type) {
        doc.SetTownType(town, type);
        doc.PlaceTown(town);
    }

    // A double click on the row of `good` (item data) of a list.
    static bool DoubleClickGood(QListWidget* list, int good) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == good) {
                list->scrollToItem(list->item(row));
                const QRect rect = list->visualItemRect(list->item(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                return true;
            }
        return false;
    }

    // Types `text` into `widget` key by key, characters beyond ASCII
    // included (QTest::keyClicks takes ASCII only).
    static void Type(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }

    // Runs `onModal` on the next modal dialog once it is shown (inside its
    // own event loop), then closes it.
    static void WhenModal(std::function<void(QWidget*)> onModal) {
        QTimer::singleShot(0, [onModal] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                WhenModal(onModal);
                return;
            }
            onModal(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
        });
    }

    static std::string Utf8(std::string_view codePageText) {
        return RecordingPrompter::Utf8(codePageText);
    }

    RecordingPrompter prompter;
    CTessaroDoc doc{prompter};

private:
    std::unique_ptr<testsupport::ScopedCurrentDir> m_cwd;
};
