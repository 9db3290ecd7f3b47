/*
 * Tests the preferences dialog against a LobbyConfig read from files that SetUp writes into a
 * temporary directory, with a registry stub that places every game in a folder named after its
 * key. Each test builds the dialog from the fixture's context, config and registry factory, and
 * finds controls by object name with Control. It drives them with clicks, keys or emitted signals,
 * then checks the widgets, the config and, after a search, the rewritten local.inf. A test that
 * rewrites local.inf must run ReadParameters again before it builds the dialog.
 */
#include "QtTestApp.h"
#include "TempDir.h"
#include "TestData.h"
#include "app/config/ConfigKeywords.h"
#include "app/config/GameRegistry.h"
#include "app/config/LobbyConfig.h"
#include "app/qt/PreferencesDialog.h"
#include "log/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every game is installed in a folder named after its registry key.
class FolderRegistry : public GameRegistry {
public:
    // Ignores the root flag and value name and answers every lookup with the text after the last
    // backslash of subKey. For example, "HKCU\Software\Second" gives "C:\Games\Second". With no
    // backslash, rfind returns npos, npos + 1 wraps to 0, and the whole key is used.
    std::optional<std::string> readString(bool, const std::string& subKey,
                                          const std::string&) override {
        return "C:\\Games\\" + subKey.substr(subKey.rfind('\\') + 1);
    }
    // Leaves text unchanged, so the folders from readString reach the config as built.
    std::string expandEnvironment(const std::string& text) override { return text; }
    // Reports every file as openable, so this check rejects no folder.
    bool canOpenFile(const std::string&) override { return true; }
};

class PreferencesTest : public ::testing::Test {
protected:
    // Writes an empty text block, three games and a local file with two ignored clients. Two games
    // have registry branches and the native one has none. Their maxplayer values are 4, 0 and 2.
    // The ASSERT stops the test before any dialog exists if reading fails.
    void SetUp() override {
        SetLogDirectory(dir.path());
        testsupport::WriteText(dir / "texts.inf", "Texts\n{\n}\n");
        testsupport::WriteText(dir / "games.inf",
                               R"(Game { id = 1 name = "First" executable = "first.exe"
  regbranch = "HKLM\Software\First" regkey = "Dir" maxplayer = 4 }
Game { id = 2 name = "Second" executable = "second.exe"
  regbranch = "HKCU\Software\Second" regkey = "Dir" maxplayer = 0 }
Game { id = 3 name = "Native" executable = "native-game" maxplayer = 2 }
)");
        // Zed comes before Ben here, yet the ignore test expects Ben in row 0, so the list does
        // not keep the file's order.
        testsupport::WriteText(dir / "local.inf",
                               "Ignore { client = \"Zed\" }\nIgnore { client = \"Ben\" }\n");
        PrepareSharedTokenizer(tokenizer);
        ASSERT_TRUE(config.ReadParameters(tokenizer));
    }

    testsupport::TempDir dir;
    Tokenizer tokenizer;
    // Members are built in declaration order, so dir exists before config takes its path.
    LobbyConfig config{dir.path()};
    DialogContext context = TestDialogContext();
    // Each call makes a new FolderRegistry, so the dialog may open the registry as often as it
    // needs.
    RegistryFactory registry = [] { return std::make_unique<FolderRegistry>(); };
};

TEST_F(PreferencesTest, PagesInOrder) {
    PreferencesDialog dialog(context, config, registry);
    QTabWidget* tabs = Control<QTabWidget>(dialog, "117_1025");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "[PropertyGames]");
    EXPECT_EQ(tabs->tabText(1), "[PropertyIgnore]");
    EXPECT_EQ(tabs->tabText(2), "[PropertyAbout]");
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Besides the tab order, the first control must hold an image, and the first list holds one
    // row per game in games.inf. The installed list stays empty until a search runs.
    EXPECT_FALSE(Control<QLabel>(dialog, "121_121")->pixmap().isNull()) << "the about picture";
    EXPECT_EQ(Control<QListWidget>(dialog, "118_1004")->count(), 3);
    EXPECT_EQ(Control<QListWidget>(dialog, "118_1005")->count(), 0);
}

TEST_F(PreferencesTest, NoticesCheckboxShowsAndChangesThePreference) {
    config.setDesktopNotices(false);
    PreferencesDialog dialog(context, config, registry);
    // The dialog is shown so the mouse click and the key press reach a visible box.
    dialog.show();
    QCheckBox* notices = Control<QCheckBox>(dialog, "117_notices");
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->text(), "[PropNotices]");
    EXPECT_FALSE(notices->isChecked());
    // A click at x = 4 on the box's vertical middle toggles it, and Space toggles it back. The
    // config follows each toggle at once, without the dialog being accepted.
    QTest::mouseClick(notices, Qt::LeftButton, {}, QPoint(4, notices->height() / 2));
    EXPECT_TRUE(config.desktopNotices());
    QTest::keyClick(notices, Qt::Key_Space);
    EXPECT_FALSE(config.desktopNotices());
}

TEST_F(PreferencesTest, SearchFillsTheInstalledListAndEachEntryShowsItsOwnGame) {
    PreferencesDialog dialog(context, config, registry);
    // The search dialog closes itself when its worker is done.
    Control<QPushButton>(dialog, "118_1003")->click();
    auto* installed = Control<QListWidget>(dialog, "118_1005");
    // Only First and Second have registry branches, so the search finds two games, with Second in
    // row 1. Its path is also written to local.inf.
    ASSERT_EQ(installed->count(), 2);
    EXPECT_EQ(installed->item(1)->text(), "Second");
    EXPECT_NE(testsupport::ReadText(dir / "local.inf").find("C:\\Games\\Second\\"),
              std::string::npos);

    QString shownPath;
    // The double click opens a modal properties dialog inside the emit. This zero-delay timer
    // fires from that dialog's event loop, reads its fields and rejects it, so the emit returns
    // and shownPath can be checked.
    QTimer::singleShot(0, [&] {
        QWidget* properties = QApplication::activeModalWidget();
        ASSERT_TRUE(properties);
        shownPath = Control<QLineEdit>(*properties, "105_1015")->text();
        EXPECT_EQ(Control<QLineEdit>(*properties, "105_1013")->text(), "Second");
        EXPECT_EQ(Control<QLineEdit>(*properties, "105_1014")->text(), "second.exe");
        static_cast<QDialog*>(properties)->reject();
    });
    emit installed->itemDoubleClicked(installed->item(1));
    EXPECT_EQ(shownPath, "C:\\Games\\Second\\");
}

// The registry knows nothing of a native game: the search keeps it in the
// list and in the local file, after the games it found.
TEST_F(PreferencesTest, SearchKeepsANativeGameItCannotFind) {
    testsupport::WriteText(dir / "local.inf",
                           "Game { id=3 path=\"native/\" file=\"native-game\" }\n"
                           "Game { id=1 path=\"C:\\Gone\\\" file=\"first.exe\" }\n");
    // Reads again so the config picks up the local file just written.
    ASSERT_TRUE(config.ReadParameters(tokenizer));
    PreferencesDialog dialog(context, config, registry);
    Control<QPushButton>(dialog, "118_1003")->click();
    auto* installed = Control<QListWidget>(dialog, "118_1005");
    // The registry finds First and Second again, and Native, which it cannot see, stays third.
    // Game 1's stale path gives way to the one found.
    ASSERT_EQ(installed->count(), 3);
    EXPECT_EQ(installed->item(2)->text(), "Native");
    ASSERT_EQ(config.installed().size(), 3u);
    EXPECT_EQ(config.installed()[0].path, "C:\\Games\\First\\") << "found anew, not the old";
    const std::string local = testsupport::ReadText(dir / "local.inf");
    EXPECT_NE(local.find("path=\"native/\""), std::string::npos) << local;
    EXPECT_EQ(local.find("Gone"), std::string::npos) << local;
}

TEST_F(PreferencesTest, IgnorePageRemovesBySelectionWithButtonOrDeleteKey) {
    PreferencesDialog dialog(context, config, registry);
    auto* list = Control<QListWidget>(dialog, "119_1029");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Ben");
    // After Ben is removed, Zed moves up to row 0, so row 0 is selected again before the Delete
    // key.
    list->setCurrentRow(0);
    Control<QPushButton>(dialog, "119_1031")->click();
    EXPECT_FALSE(config.isIgnored("Ben"));
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_FALSE(config.isIgnored("Zed"));
    EXPECT_EQ(list->count(), 0);
}

} // namespace
