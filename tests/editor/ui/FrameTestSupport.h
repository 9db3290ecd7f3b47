#pragma once

// A started editor frame on the demo game, with recording dialogs and
// prompter and settings of its own.

#include "CMainFrame.h"
#include "FrameDialogs.h"
#include "TempDir.h"
#include "UiTestSupport.h"

#include <QSettings>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class RecordingFrameDialogs : public FrameDialogs {
public:
    QString OpenFile(QWidget*, const QString& folder, const QString& filter) override;
    QString SaveFile(QWidget*, const QString& folder, const QString& name, const QString& filter,
                     const QString& suffix) override;
    SaveAnswer AskSave(QWidget*, const QString& document) override;
    void OpenInDesktop(const QString& file, std::function<void()> failed) override;
    QString ChooseFolder(QWidget*, const QString& title, const QString& folder) override;

    QString openAnswer, saveAnswer, folderAnswer; // the files and the folder "chosen"
    SaveAnswer saveQuestionAnswer = SaveAnswer::Discard;
    QStringList folders, filters, desktopFiles;
    int saveQuestions = 0;
    bool openerWorks = true;
};

// Runs `answer` on the next modal dialog once it is shown.
void OnNextDialog(QWidget* owner, std::function<void(QWidget*)> answer);

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // File/New through Ctrl+N, with `count` towns.
    void NewMap(int count = 20);
    QAction* Action(int id) const { return frame->Action(id); }

    testsupport::TempDir temp;
    RecordingPrompter prompter;
    RecordingFrameDialogs dialogs;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<CMainFrame> frame;
};
