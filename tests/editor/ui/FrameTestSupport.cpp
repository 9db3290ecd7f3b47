/*
 * Test doubles and a fixture for driving the editor's main frame. RecordingFrameDialogs shows no
 * dialogs: it records each folder, filter and desktop file it is handed and returns answers the
 * test sets beforehand. OnNextDialog answers a real modal dialog once it appears. FrameTest builds
 * a frame on the demo game with its own prompter, dialogs and a settings file in the test's
 * temporary folder, then shows and activates it. NewMap drives Ctrl+N through that answering
 * mechanism.
 */
#include "FrameTestSupport.h"

#include "CTessaroDoc.h"
#include "CTessaroView.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

QString RecordingFrameDialogs::OpenFile(QWidget*, const QString& folder, const QString& filter) {
    folders << folder;
    filters << filter;
    return openAnswer;
}

QString RecordingFrameDialogs::SaveFile(QWidget*, const QString& folder, const QString&,
                                        const QString& filter, const QString&) {
    folders << folder;
    filters << filter;
    return saveAnswer;
}

FrameDialogs::SaveAnswer RecordingFrameDialogs::AskSave(QWidget*, const QString&) {
    ++saveQuestions;
    return saveQuestionAnswer;
}

// When openerWorks is false, the failure callback runs at once, inside this call.
void RecordingFrameDialogs::OpenInDesktop(const QString& file, std::function<void()> failed) {
    desktopFiles << file;
    if (!openerWorks)
        failed();
}

QString RecordingFrameDialogs::ChooseFolder(QWidget*, const QString&, const QString& folder) {
    folders << folder;
    return folderAnswer;
}

// The timer is parented to owner, so it also goes away with owner if no dialog ever appears. It
// polls every 5 ms, which keeps firing while a modal dialog runs its own event loop. It ignores
// polls until a visible modal widget exists, then stops and deletes itself before calling answer,
// so answer runs at most once.
void OnNextDialog(QWidget* owner, std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

void FrameTest::SetUp() {
    TestApp();
    settings = std::make_unique<QSettings>(QString::fromStdString((temp / "settings.ini").string()),
                                           QSettings::IniFormat);
    std::string error;
    frame = CMainFrame::Create(FrameServices{DemoEditorDir(), &prompter, &dialogs, settings.get()},
                               error);
    // Create reports why it failed through error, which the assertion prints.
    ASSERT_TRUE(frame) << error;
    frame->resize(1100, 760);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Accelerators reach the active window only.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
}

void FrameTest::TearDown() {
    // The document is marked unmodified before the frame is destroyed.
    if (frame)
        frame->Document().SetModified(false);
    frame.reset();
}

void FrameTest::NewMap(int count) {
    OnNextDialog(frame.get(), [count](QWidget* dialog) {
        // The dialog starts at 20 and one of two buttons is clicked |count − 20| times. For
        // example, 16 clicks "d141_c1020" four times, and 30 clicks "d141_c1021" ten times.
        const QString plus = count >= 20 ? "d141_c1021" : "d141_c1020";
        for (int i = 0; i < std::abs(count - 20); ++i)
            QTest::mouseClick(dialog->findChild<QWidget*>(plus), Qt::LeftButton);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(frame->View()->IsReady());
    // The closed dialog leaves the frame active again.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
}
