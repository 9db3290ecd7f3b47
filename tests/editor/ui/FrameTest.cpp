/*
 * Tests the editor's Qt main frame through the FrameTest fixture, which provides the frame, a
 * recording prompter and recording file dialogs, a settings store, a temporary folder, Action()
 * and NewMap(). A test sets answers such as saveAnswer, openAnswer, folderAnswer or
 * prompter.answer before it triggers a command or presses a key. It then checks the document, the
 * enabling of actions and what the prompter and dialogs recorded. The areas covered are command
 * enabling, string-table texts on menus and the toolbar, shortcuts, recent files kept in
 * QSettings, the edit dialogs and the quit question. The help opener, failed or data-less starts,
 * the takeover of old settings and the built program run without a display are tested too.
 */
#include "CTessaroDoc.h"
#include "CTessaroView.h"
#include "CodePage.h"
#include "CommandIds.h"
#include "EditorSettings.h"
#include "EditorStrings.h"
#include "FrameTestSupport.h"
#include "QtTranslations.h"
#include "StatusPanel.h"
#include "TownPanel.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace {

// Table texts are bytes in the code page g_CodePageApp, while Qt widgets hold Unicode, so each
// text is converted to UTF-8 before comparing.
QString Utf8Text(std::string_view codePageText) {
    return QString::fromStdString(CodePageToUtf8(codePageText, g_CodePageApp));
}

// Builds "<g_toptitle> - [<map name>]"; with no map the title ends in " - []".
QString ExpectedTitle(std::string_view mapName) {
    return Utf8Text(EditorString("g_toptitle")) + " - [" + Utf8Text(mapName) + "]";
}

// Before any map exists, only the file, help and about commands are on.
TEST_F(FrameTest, BeforeTheFirstNewMapOnlyTheFileCommandsWork) {
    for (int id :
         {cmd::FileSave, cmd::FileSaveAs, cmd::Export, cmd::TownCount, cmd::DistributeTowns,
          cmd::DistributeProductions, cmd::Comment, cmd::TownDistribution, cmd::EditUndo})
        EXPECT_FALSE(Action(id)->isEnabled()) << id;
    for (int id : {cmd::FileNew, cmd::FileOpen, cmd::Import, cmd::Help, cmd::AppAbout})
        EXPECT_TRUE(Action(id)->isEnabled()) << id;
    EXPECT_EQ(frame->windowTitle(), ExpectedTitle(""));

    NewMap(20);
    EXPECT_EQ(frame->Document().GetTownCount(), 20);
    for (int id : {cmd::FileSave, cmd::Export, cmd::TownCount, cmd::DistributeTowns, cmd::Comment,
                   cmd::TownDistribution})
        EXPECT_TRUE(Action(id)->isEnabled()) << id;
    EXPECT_FALSE(Action(cmd::DistributeProductions)->isEnabled()); // no town yet
    // An untitled map shows the text g_mainFrmMes17 where the file name would go.
    EXPECT_EQ(frame->windowTitle(), ExpectedTitle(EditorString("g_mainFrmMes", 17)));
}

TEST_F(FrameTest, MenusToolbarAndAcceleratorsCarryTheStringTable) {
    // The menu text is g_menu0, then a tab, then the accelerator text g_menu1.
    EXPECT_EQ(Action(cmd::FileNew)->text(),
              Utf8Text(EditorString("g_menu", 0)) + "\t" + Utf8Text(EditorString("g_menu", 1)));
    EXPECT_TRUE(Action(cmd::EditUndo)->shortcuts().isEmpty());
    EXPECT_TRUE(Action(cmd::TownCount)->shortcuts().isEmpty());
    // Ctrl+Z belongs to distributing towns, while undo has no shortcut.
    EXPECT_EQ(Action(cmd::DistributeTowns)->shortcut(), QKeySequence("Ctrl+Z"));
    auto* button =
        qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(Action(cmd::TownCount)));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), Utf8Text(EditorString("g_toolTip", 6)));
    EXPECT_EQ(frame->ToolBar()->iconSize(), QSize(32, 32));
}

// Answering no to the distribution question leaves all 20 towns out of the system. Answering yes
// places all 20 and turns the command off. Ctrl+B then assigns every production, so the assigned
// total equals the production total.
TEST_F(FrameTest, CtrlZDistributesTheRemainingTownsAndCtrlBTheProductions) {
    NewMap(20);
    prompter.answer = false;
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].question);
    EXPECT_EQ(frame->Document().GetInSystemCount(), 0);

    prompter.answer = true;
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame->Document().GetInSystemCount(), 20);
    EXPECT_FALSE(Action(cmd::DistributeTowns)->isEnabled());
    ASSERT_TRUE(Action(cmd::DistributeProductions)->isEnabled());
    QTest::keyClick(frame.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(frame->Document().GetAssignedTotal(), frame->Document().GetProductionTotal());
    EXPECT_EQ(frame->Document().GetExportState(), 0);
    // The status panel shows what is left: nothing.
    auto* left = frame->View()->GetStatusPanel()->findChild<QLabel*>("d130_c1037");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->text(), "0");
}

TEST_F(FrameTest, OpeningTheFileOpenedLastIsRefusedEvenAfterANewMap) {
    NewMap(20);
    const QString file = QString::fromStdString((temp / "karte.tsd").string());
    dialogs.saveAnswer = file;
    // Saving with Ctrl+S writes the file and clears the modified flag.
    QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(std::filesystem::exists(temp / "karte.tsd"));
    EXPECT_FALSE(frame->Document().IsModified());

    dialogs.openAnswer = file;
    QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
    // Opening the file just saved shows no message. After another new map, opening the same file
    // again is refused with the g_kartEditdatgeoeff0 information text.
    EXPECT_TRUE(prompter.shown.empty());
    NewMap(20);
    QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(QString::fromStdString(prompter.shown[0].text),
              Utf8Text(EditorString("g_kartEditdatgeoeff0")));
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Information);
    // The second new map is untitled: saving asks for a name again.
    dialogs.saveAnswer.clear();
    // dialogs.filters gains one entry per file dialog shown, so one more entry means Save asked
    // for a name.
    const int asked = dialogs.filters.size();
    QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.filters.size(), asked + 1);
}

TEST_F(FrameTest, RecentFilesKeepFourNewestFirstAndSurviveTheFrame) {
    NewMap(20);
    // Save As five times, to k0 through k4.
    for (int i = 0; i < 5; ++i) {
        dialogs.saveAnswer =
            QString::fromStdString((temp / ("k" + std::to_string(i) + ".tsd")).string());
        frame->Action(cmd::FileSaveAs)->trigger();
    }
    QAction* first = Action(cmd::FileMru1);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(first->text().endsWith("k4.tsd"));
    // Destroying the frame writes the list into the settings: four files, newest first, so k4 is
    // File1, k1 is File4 and k0 has been dropped.
    frame.reset();
    EXPECT_TRUE(settings->value("Recent File List/File1").toString().endsWith("k4.tsd"));
    EXPECT_TRUE(settings->value("Recent File List/File4").toString().endsWith("k1.tsd"));

    std::string error;
    // A new frame built on the same settings reads the list back.
    frame = CMainFrame::Create(FrameServices{DemoEditorDir(), &prompter, &dialogs, settings.get()},
                               error);
    ASSERT_TRUE(frame);
    frame->show();
    // A recent file opens without the last-opened check and shows its map.
    Action(cmd::FileMru1 + 2)->trigger();
    EXPECT_TRUE(frame->View()->IsReady());
    EXPECT_EQ(frame->Document().GetTownCount(), 20);
    EXPECT_TRUE(Action(cmd::FileMru1)->text().endsWith("k2.tsd"));
}

// No event loop runs between a change and its check: the enabling follows
// the document, the recent files and the view's readiness at once.
TEST_F(FrameTest, EnablingFollowsEachChangeWithoutAnIdlePass) {
    // The recent-file entry is off while the list is empty.
    EXPECT_FALSE(Action(cmd::FileMru1)->isEnabled());
    NewMap(20);
    EXPECT_TRUE(Action(cmd::FileSave)->isEnabled());
    dialogs.saveAnswer = QString::fromStdString((temp / "nur.tsd").string());
    Action(cmd::FileSaveAs)->trigger();
    EXPECT_TRUE(Action(cmd::FileMru1)->isEnabled());

    CTessaroDoc& doc = frame->Document();
    EXPECT_FALSE(Action(cmd::DistributeProductions)->isEnabled());
    // Placing a town makes productions distributable, and removing it turns undo on and
    // productions off again. Each check follows its change directly.
    doc.SetTownType(3, Hansestadt);
    doc.PlaceTown(3);
    EXPECT_TRUE(Action(cmd::DistributeProductions)->isEnabled());
    EXPECT_FALSE(Action(cmd::EditUndo)->isEnabled());
    doc.RemoveTown(3);
    EXPECT_TRUE(Action(cmd::EditUndo)->isEnabled());
    EXPECT_FALSE(Action(cmd::DistributeProductions)->isEnabled());

    // The only recent file is gone: opening it fails, drops it from the list
    // and greys the entry.
    std::filesystem::remove(temp / "nur.tsd");
    // Opening the deleted file shows one message and drops the file, leaving the only entry
    // disabled.
    Action(cmd::FileMru1)->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_FALSE(Action(cmd::FileMru1)->isEnabled());
}

TEST_F(FrameTest, EditViewAndHelpCommandsRunTheirDialogs) {
    NewMap(20);
    QStringList seen;
    // answer registers a handler for the next dialog. The handler records the dialog's object name
    // and then runs act, so it must be set before each trigger.
    auto answer = [&](std::function<void(QWidget*)> act) {
        OnNextDialog(frame.get(), [&seen, act](QWidget* dialog) {
            seen << dialog->objectName();
            act(dialog);
        });
    };
    answer([](QWidget* d) {
        // The comment dialog's text field is found by object name. Accepting the dialog stores the
        // typed text in the document.
        d->findChild<QPlainTextEdit*>("d154_c1053")->setPlainText("Ostsee im Winter");
        static_cast<QDialog*>(d)->accept();
    });
    Action(cmd::Comment)->trigger();
    EXPECT_EQ(frame->Document().GetComment(), "Ostsee im Winter");
    answer([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    Action(cmd::TownCount)->trigger();
    answer([](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
    Action(cmd::TownDistribution)->trigger();
    QString version;
    answer([&version](QWidget* d) {
        version = d->findChild<QLabel*>("d100_version")->text();
        static_cast<QDialog*>(d)->accept();
    });
    Action(cmd::AppAbout)->trigger();
    // The build's version, as --version tells it; the box's texts are the
    // dialog's own test.
    EXPECT_EQ(version, "Version " TX_VERSION);
    // The recorded names show that each command opened its own dialog, in the order the commands
    // were triggered.
    EXPECT_EQ(seen, (QStringList{"d154", "d140", "d152", "d100"}));
}

TEST_F(FrameTest, LeavingAChangedMapAsksAndCancelKeepsTheWindow) {
    NewMap(20);
    // A changed map makes closing ask the save question. Cancel keeps the window (close returns
    // false), and Discard lets it close.
    frame->Document().SetModified(true);
    dialogs.saveQuestionAnswer = FrameDialogs::SaveAnswer::Cancel;
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(dialogs.saveQuestions, 1);
    dialogs.saveQuestionAnswer = FrameDialogs::SaveAnswer::Discard;
    EXPECT_TRUE(frame->close());
}

// Qt's own buttons speak the editor's language, and the real save question
// carries the program's title, not Qt's application name.
TEST_F(FrameTest, QtsOwnDialogsSpeakTheEditorsLanguage) {
    // Uses the real QtFrameDialogs, so Qt's own translations must be installed.
    ASSERT_TRUE(InstallQtTranslations(*qApp)) << "qt6-translations-l10n missing";
    QString title, cancel;
    // The zero-delay timer fires inside the modal box's event loop. It reads the title and the
    // Cancel text, then clicks Cancel so that AskSave returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        title = box->windowTitle();
        cancel = box->button(QMessageBox::Cancel)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    QtFrameDialogs real;
    EXPECT_EQ(real.AskSave(frame.get(), "Karte.tsd"), FrameDialogs::SaveAnswer::Cancel);
    EXPECT_EQ(title, Utf8Text(EditorString("g_toptitle")));
    EXPECT_EQ(cancel, "Abbrechen");
}

TEST_F(FrameTest, HelpOpensTheDataFoldersPage) {
    // Help hands editor.html to the desktop opener, and on success nothing is shown.
    Action(cmd::Help)->trigger();
    ASSERT_EQ(dialogs.desktopFiles.size(), 1);
    EXPECT_TRUE(dialogs.desktopFiles[0].endsWith("editor.html"));
    EXPECT_TRUE(prompter.shown.empty());
    // No program to show it: the user is told.
    dialogs.openerWorks = false;
    Action(cmd::Help)->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("editor.html"), std::string::npos);
}

// The desktop's opener fails when nothing can show the file; only its exit
// status tells (it starts fine either way).
TEST(QtFrameDialogs, AHelpPageNobodyCanShowIsReportedFromTheOpenersExitStatus) {
    // Three cases: an opener script that exits 0 reports no failure, one that exits 3 reports one,
    // and no opener on PATH reports one.
    TestApp();
    testsupport::TempDir bin;
    const QByteArray path = qgetenv("PATH");
    struct Case {
        const char* status; // the opener's exit status; null: no opener at all
        bool failed;
    };
    for (const Case c : {Case{"0", false}, Case{"3", true}, Case{nullptr, true}}) {
        // Both files are removed in each pass so that a script or marker left by the previous case
        // cannot count.
        std::filesystem::remove(bin / "xdg-open");
        std::filesystem::remove(bin / "ran");
        if (c.status) {
            // The script creates the "ran" marker and then exits with the case's status.
            std::ofstream(bin / "xdg-open")
                << "#!/bin/sh\n: > '" << (bin / "ran").string() << "'\nexit " << c.status << "\n";
            // owner_all includes the execute bit, so the script can be run.
            std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        }
        // PATH holds only the test folder while the opener starts, so xdg-open is either the
        // script or not found at all, and PATH is restored right afterwards.
        qputenv("PATH", QByteArray::fromStdString(bin.path().string()));
        QtFrameDialogs dialogs;
        int failed = 0;
        dialogs.OpenInDesktop("editor.html", [&failed] { ++failed; });
        qputenv("PATH", path);
        // Settled: a failure has arrived, or the opener has run and had time
        // to be reaped.
        QDeadlineTimer deadline(20000);
        // Waits at most 20 seconds for a failure or, in the success case, for the marker file. The
        // extra 300 ms give a late failure time to arrive before the count is checked.
        while (!deadline.hasExpired() && failed == 0 &&
               !(c.status && !c.failed && std::filesystem::exists(bin / "ran")))
            QTest::qWait(10);
        QTest::qWait(300);
        EXPECT_EQ(failed, c.failed ? 1 : 0) << (c.status ? c.status : "no opener");
    }
}

TEST_F(FrameTest, ExportAndImportStartInTheMapsFolder) {
    // Towns and productions are distributed first, with the question answered yes.
    NewMap(16);
    prompter.answer = true;
    Action(cmd::DistributeTowns)->trigger();
    Action(cmd::DistributeProductions)->trigger();
    const QString file = QString::fromStdString((temp / "karte.gmf").string());
    dialogs.saveAnswer = file;
    Action(cmd::Export)->trigger();
    ASSERT_TRUE(std::filesystem::exists(temp / "karte.gmf"));
    // The export dialog starts in a folder ending in "maps" and offers *.gmf. The title then shows
    // the exported path.
    EXPECT_TRUE(dialogs.folders.last().endsWith("maps"));
    EXPECT_TRUE(dialogs.filters.last().contains("*.gmf"));
    EXPECT_EQ(frame->windowTitle(), ExpectedTitle(file.toStdString()));

    NewMap(20);
    dialogs.openAnswer = file;
    // Importing the 16-town map into a new 20-town map replaces it: all 16 towns are in the
    // system. The document's path becomes karte.tsd, the imported name with the .tsd extension.
    Action(cmd::Import)->trigger();
    EXPECT_EQ(frame->Document().GetTownCount(), 16);
    EXPECT_EQ(frame->Document().GetInSystemCount(), 16);
    EXPECT_TRUE(
        QString::fromStdString(frame->Document().GetPathName().string()).endsWith("karte.tsd"));
}

} // namespace

namespace {

TEST(FrameStart, ALibraryThatCannotBeStartedIsShownAndEndsTheStart) {
    TestApp();
    testsupport::TempDir data;
    std::filesystem::copy_file(DemoEditorDir() / "strings.dat", data / "strings.dat");
    // gl.cfg names a library that does not exist. Create returns no frame, its error names the
    // library and one error message is shown.
    std::ofstream(data / "gl.cfg") << "DLL = nirgends.dll\n";
    RecordingPrompter prompter;
    RecordingFrameDialogs dialogs;
    QSettings settings(QString::fromStdString((data / "settings.ini").string()),
                       QSettings::IniFormat);
    std::string error;
    auto frame =
        CMainFrame::Create(FrameServices{data.path(), &prompter, &dialogs, &settings}, error);
    EXPECT_FALSE(frame);
    EXPECT_NE(error.find("nirgends.dll"), std::string::npos) << error;
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Error);
}

// Without a strings file (and so without an archive) the menus and the title
// carry the built-in texts, one question names what is missing and offers
// the folder chooser, and a folder with the game's data starts the editor
// again on it.
TEST(FrameStart, WithoutGameDataTheMenusStandAndTheFolderChooserIsOffered) {
    // An empty data folder has no strings.dat, so the frame starts on the built-in texts: every
    // top menu has a title, and the title is not the bare " - []".
    TestApp();
    testsupport::TempDir data;
    RecordingPrompter prompter;
    RecordingFrameDialogs dialogs;
    QSettings settings(QString::fromStdString((data / "settings.ini").string()),
                       QSettings::IniFormat);
    std::vector<std::filesystem::path> restarts;
    // Records each folder the editor would restart on, and reports the restart as successful.
    auto restart = [&restarts](const std::filesystem::path& folder) {
        restarts.push_back(folder);
        return true;
    };
    std::string error;
    auto frame = CMainFrame::Create(
        FrameServices{data.path(), &prompter, &dialogs, &settings, restart}, error);
    ASSERT_TRUE(frame) << error;
    for (int popup = 0; popup < 4; ++popup)
        EXPECT_FALSE(frame->findChild<QMenu*>(QString("menu_%1").arg(popup))->title().isEmpty())
            << popup;
    EXPECT_TRUE(frame->Action(cmd::FileNew)->text().contains('\t'));
    EXPECT_EQ(frame->windowTitle(), ExpectedTitle(""));
    EXPECT_NE(frame->windowTitle(), " - []");

    // The absolute, normalised path is what the frame stores, so the comparisons below can match
    // it exactly.
    const std::string demo = std::filesystem::absolute(DemoEditorDir()).lexically_normal().string();
    dialogs.folderAnswer = QString::fromStdString(demo);
    prompter.answer = true;
    // With prompter.answer true, the question that names strings.dat and vdarch0.cpr leads to one
    // folder chooser. The chosen demo folder is passed to restart and stored as DataFolder.
    frame->CheckGameData();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].question);
    EXPECT_NE(prompter.shown[0].text.find("strings.dat"), std::string::npos);
    EXPECT_NE(prompter.shown[0].text.find("vdarch0.cpr"), std::string::npos);
    ASSERT_EQ(dialogs.folders.size(), 1);
    EXPECT_EQ(restarts, std::vector<std::filesystem::path>{demo});
    EXPECT_EQ(settings.value("DataFolder").toString().toStdString(), demo);
}

TEST(EditorSettings, TheOldSettingsAreTakenOverOnceIntoEmptyNewOnes) {
    TestApp();
    testsupport::TempDir temp;
    auto file = [&temp](const char* name) {
        return QString::fromStdString((temp / name).string());
    };
    QSettings old(file("old.conf"), QSettings::IniFormat);
    old.setValue("DataFolder", "/spiele/hanse");
    old.setValue("Recent File List/File1", "/karten/ostsee.tsd");
    QSettings fresh(file("new.conf"), QSettings::IniFormat);
    // Copying into settings that are still empty returns true and brings over both the data folder
    // and the recent files.
    EXPECT_TRUE(TakeOverOldSettings(fresh, old));
    EXPECT_EQ(fresh.value("DataFolder").toString(), "/spiele/hanse");
    EXPECT_EQ(fresh.value("Recent File List/File1").toString(), "/karten/ostsee.tsd");
    // Settings of their own are never overwritten by the old file.
    fresh.setValue("DataFolder", "/spiele/neu");
    // Once the new settings hold a value of their own, the call returns false and DataFolder keeps
    // that value.
    EXPECT_FALSE(TakeOverOldSettings(fresh, old));
    EXPECT_EQ(fresh.value("DataFolder").toString(), "/spiele/neu");
}

TEST(TessaroProgram, HelpVersionAndWrongUsageNeedNoDisplay) {
    // TX_BIN_DIR must name the folder of the built program.
    const char* bin = std::getenv("TX_BIN_DIR");
    ASSERT_TRUE(bin);
    const std::string program = std::string(bin) + "/tessaro";
    auto status = [&](const std::string& args) {
        // DISPLAY and WAYLAND_DISPLAY are removed and xcb is forced, so these exit statuses must
        // come from argument handling before any display is needed.
        const int raw = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " +
                                     program + " " + args + " >/dev/null 2>&1")
                                        .c_str());
        // std::system returns a wait status, and WEXITSTATUS takes the program's exit code from
        // it.
        return WEXITSTATUS(raw);
    };
    // --help and --version exit 0, an unknown option or two map files exit 2, and a data folder
    // that does not exist exits 1.
    EXPECT_EQ(status("--help"), 0);
    EXPECT_EQ(status("--version"), 0);
    EXPECT_EQ(status("--zoom"), 2);
    EXPECT_EQ(status("a.tsd b.tsd"), 2);
    EXPECT_EQ(status("--data /nonexistent/folder"), 1);
}

// Without a display, or with one that cannot be reached, the start ends with
// one line and status 1, not with Qt's abort.
TEST(TessaroProgram, WithoutADisplayTheStartEndsWithOneLine) {
    const char* bin = std::getenv("TX_BIN_DIR");
    ASSERT_TRUE(bin);
    // Two cases: no display at all, and a display number that cannot be reached.
    for (const char* display : {"-u DISPLAY", "DISPLAY=:65533"}) {
        const std::string command = std::string("env -u WAYLAND_DISPLAY ") + display +
                                    " QT_QPA_PLATFORM=xcb " + bin + "/tessaro --data " +
                                    DemoEditorDir().string() + " 2>&1";
        // 2>&1 sends standard error into the pipe, so the single line is read from the combined
        // output.
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        const int raw = pclose(pipe);
        // WIFEXITED fails if the program was ended by a signal such as an abort. The output must
        // then be exactly one line starting with "tessaro: ".
        ASSERT_TRUE(WIFEXITED(raw)) << display << ": " << output;
        EXPECT_EQ(WEXITSTATUS(raw), 1) << display;
        EXPECT_TRUE(output.starts_with("tessaro: ")) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

} // namespace

TEST_F(FrameTest, AChosenGameFolderIsCheckedAndRememberedForTheNextStart) {
    // With the game's data nothing is asked at the start.
    frame->CheckGameData();
    EXPECT_TRUE(prompter.shown.empty());
    // The frame also carries a window icon, and the chooser action sits right after Import in the
    // file menu.
    EXPECT_FALSE(frame->windowIcon().isNull());
    QAction* choose = frame->findChild<QAction*>("chooseGameFolder");
    ASSERT_TRUE(choose);
    const auto fileMenu = frame->findChild<QMenu*>("menu_0")->actions();
    EXPECT_EQ(fileMenu.indexOf(choose), fileMenu.indexOf(Action(cmd::Import)) + 1);
    EXPECT_TRUE(choose->isEnabled());

    // The chooser starts in the folder the editor runs on; cancelling does nothing.
    choose->trigger();
    ASSERT_EQ(dialogs.folders.size(), 1);
    EXPECT_EQ(dialogs.folders[0], QString::fromStdString(DemoEditorDir().string()));
    EXPECT_TRUE(prompter.shown.empty());

    // A folder without the game's data is refused with what it lacks.
    std::filesystem::create_directory(temp / "leer");
    dialogs.folderAnswer = QString::fromStdString((temp / "leer").string());
    choose->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("strings.dat"), std::string::npos);
    EXPECT_FALSE(settings->contains("DataFolder"));

    const std::string demo = std::filesystem::absolute(DemoEditorDir()).lexically_normal().string();
    // The demo folder is accepted with an information message about the next start.
    dialogs.folderAnswer = QString::fromStdString(demo);
    choose->trigger();
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].icon, Prompter::Icon::Information);
    EXPECT_NE(prompter.shown[1].text.find("nächsten Start"), std::string::npos);
    // Written through, where the next start reads it.
    QSettings stored(settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("DataFolder").toString().toStdString(), demo);
}
