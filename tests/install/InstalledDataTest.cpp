/*
 * Tests the installed:: helpers that decide where an installed program finds its data. DemoData
 * finds the shipped demo folder from the program's bin folder, UserFolder and SettingsFile follow
 * the XDG variables or HOME, and EnsureUserCopy builds or upgrades a per-user copy of the demo
 * using a CopyLayout of links and empty folders. ChooseDataFolder puts these together with a
 * remembered folder, and ReadGeneralSetting reads one key from the [General] group of a settings
 * file. Each test builds its own tree under a TempDir. Tests that depend on HOME or an XDG
 * variable set it themselves before each call they check.
 */
#include "InstalledData.h"
#include "SettingsFile.h"

#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each program has its own copy of these rules; this test runs against
// each, named by the build.
constexpr const char* kApp = TX_INSTALLED_APP;

// Missing parent folders are created first, so a test can name a nested file in one step. The
// stream is a temporary, so the text is flushed and the file closed before the next statement
// runs.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Copies the file's whole stream buffer, so the text comes back byte for byte, line ends included.
std::string Read(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// Only usr/bin with tessaro finds share/tessaro/demo. morvex has a share folder but no demo in it,
// build/bin has no share folder beside it, and passing usr instead of usr/bin also finds nothing.
TEST(InstalledDataTest, DemoDataOnlyForAProgramInAnInstalledBin) {
    testsupport::TempDir root;
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/tessaro/demo");
    fs::create_directories(root / "build/bin");
    fs::create_directories(root / "usr/share/morvex");
    EXPECT_EQ(installed::DemoData(root / "usr/bin", "tessaro"), root / "usr/share/tessaro/demo");
    EXPECT_EQ(installed::DemoData(root / "usr/bin", "morvex"), fs::path());
    EXPECT_EQ(installed::DemoData(root / "build/bin", "tessaro"), fs::path());
    EXPECT_EQ(installed::DemoData(root / "usr", "tessaro"), fs::path());
}

TEST(InstalledDataTest, UserFolderFollowsXdgDataHomeElseHome) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The value is copied into a string because later setenv calls may invalidate the pointer
    // getenv returned.
    const std::string savedXdg = xdg ? xdg : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/player", 1);
    // An absolute XDG_DATA_HOME is used directly, with the program name appended, so HOME plays no
    // part here.
    EXPECT_EQ(installed::UserFolder("morvex"), fs::path("/data/player/morvex"));
    setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored, as the rule says
    EXPECT_EQ(installed::UserFolder("morvex"), fs::path("/home/player/.local/share/morvex"));
    // With the variable unset, the result falls back to HOME/.local/share plus the program name,
    // the same as for a relative value.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(installed::UserFolder("tessaro"), fs::path("/home/player/.local/share/tessaro"));
    if (xdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

TEST(InstalledDataTest, FirstStartCopiesTheDemoAndLinksTheGameLaterStartsKeepTheUsersFiles) {
    testsupport::TempDir root;
    Write(root / "demo/local.inf", "demo local");
    Write(root / "demo/skins/morvex/skin.skn", "skin");
    Write(root / "demo/demogame/stale", "never copied over the link");
    // The stale file in demo/demogame must not show up in the copy, because the layout makes
    // demogame a link to lib/demogame instead.
    Write(root / "lib/demogame/morvex-demo-game", "game");
    const fs::path folder = root / "home/.local/share/morvex";
    std::string error;

    // The layout asks for demogame to be a link to the installed game folder and for maps to be an
    // empty folder.
    const installed::CopyLayout layout{{{"demogame", root / "lib/demogame"}}, {"maps"}};
    // On success EnsureUserCopy returns the folder it was given; on failure it returns an empty
    // path and fills the error.
    ASSERT_EQ(installed::EnsureUserCopy(folder, root / "demo", "1.0", layout, error), folder)
        << error;
    EXPECT_EQ(Read(folder / "local.inf"), "demo local");
    EXPECT_EQ(Read(folder / "skins/morvex/skin.skn"), "skin");
    // demogame must be a symlink, and reading through it must reach the game file in lib/demogame.
    EXPECT_TRUE(fs::is_symlink(folder / "demogame"));
    EXPECT_EQ(Read(folder / "demogame/morvex-demo-game"), "game");
    // The next check counts the entries beside the copy: exactly one means no temporary or
    // half-built folder was left next to it.
    EXPECT_TRUE(fs::is_directory(folder / "maps"));
    // Only the finished folder is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent_path()), {}), 1);

    // The user edits a copied file. A second call with the same version must leave that file as it
    // is.
    Write(folder / "local.inf", "the user's");
    ASSERT_EQ(installed::EnsureUserCopy(folder, root / "demo", "1.0", layout, error), folder);
    EXPECT_EQ(Read(folder / "local.inf"), "the user's");
}

TEST(InstalledDataTest, MissingDemoOrHomeIsAnErrorAndLeavesNothing) {
    testsupport::TempDir root;
    const fs::path folder = root / "share/tessaro";
    std::string error;
    // The error must name the missing demo folder so the user can see which path was looked for.
    EXPECT_EQ(installed::EnsureUserCopy(folder, root / "no-demo", "1.0", {}, error), fs::path());
    EXPECT_NE(error.find("no-demo"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder));
    // share must be empty: no partial copy of the user folder is left behind after the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "share"), {}), 0);

    error.clear();
    // An empty target folder, which is the case the test name calls a missing home, also fails
    // with a message.
    EXPECT_EQ(installed::EnsureUserCopy({}, root / "no-demo", "1.0", {}, error), fs::path());
    EXPECT_FALSE(error.empty());
}

TEST(InstalledDataTest, InstalledProgramTakesTheRememberedFolderElseTheUsersCopy) {
    testsupport::TempDir root;
    Write(root / "usr/share" / kApp / "demo/game.ini", "demo");
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "build/bin");
    fs::create_directories(root / "games/real");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    // XDG_DATA_HOME is pointed into the temporary tree, so the user copy is made there and never
    // in the real home.
    setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    std::string error;

    // A program outside an installed bin gets an empty path together with an empty error, so "not
    // installed" can be told apart from a failure, which always fills the error.
    EXPECT_EQ(installed::ChooseDataFolder(root / "build/bin", kApp, "1.0", {}, error),
              fs::path());
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(installed::ChooseDataFolder(root / "usr/bin", kApp, "1.0", root / "games/real",
                                          error),
              root / "games/real");
    // An existing remembered folder is returned as it is, and no user copy is made.
    EXPECT_FALSE(fs::exists(root / "xdg"));
    // A remembered folder that is gone falls back to the user's copy.
    EXPECT_EQ(installed::ChooseDataFolder(root / "usr/bin", kApp, "1.0", root / "games/gone",
                                          error),
              root / "xdg" / kApp);
    // The fallback copy is built from usr/share/<app>/demo, the same folder DemoData finds.
    EXPECT_EQ(Read(root / "xdg" / kApp / "game.ini"), "demo");
    // The copy has what this program's layout adds: the editor's empty maps
    // folder, the lobby's link to the installed demo game.
    const installed::CopyLayout layout = installed::ProgramLayout(root / "usr/bin", kApp);
    // Each program's layout adds exactly one thing, either an empty folder or a link, so only one
    // of the two loops below checks anything.
    EXPECT_EQ(layout.folders.size() + layout.links.size(), 1u);
    for (const std::string& folder : layout.folders)
        EXPECT_TRUE(fs::is_directory(root / "xdg" / kApp / folder)) << folder;
    for (const auto& [name, target] : layout.links)
        EXPECT_EQ(fs::read_symlink(root / "xdg" / kApp / name), target) << name;

    // Restores or unsets XDG_DATA_HOME, so later tests see the environment the way it was before
    // this test.
    if (xdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(InstalledDataTest, AnUpgradeRefreshesWhatTheUserLeftAloneAndKeepsTheRest) {
    testsupport::TempDir root;
    const fs::path demo = root / "demo";
    // Version 1 of the demo holds five files, one for each case of the upgrade: refreshed, kept
    // because the user changed it, removed by the user, dropped by the demo, and changed by the
    // user before being dropped by the demo.
    Write(demo / "texts.inf", "texts 1");
    Write(demo / "local.inf", "local 1");
    Write(demo / "help.html", "help 1");
    Write(demo / "old.txt", "dropped in 2");
    Write(demo / "kept-old.txt", "dropped in 2, changed by the user");
    const fs::path folder = root / "copy";
    std::string error;
    ASSERT_EQ(installed::EnsureUserCopy(folder, demo, "1", {}, error), folder) << error;
    // These are the user's changes between the two versions: local.inf and kept-old.txt are edited
    // and help.html is deleted.
    Write(folder / "local.inf", "the user's");
    Write(folder / "kept-old.txt", "the user's too");
    fs::remove(folder / "help.html");

    // Version 2 changes three files, adds skins/new.skn and drops two files.
    Write(demo / "texts.inf", "texts 2");
    Write(demo / "local.inf", "local 2");
    Write(demo / "help.html", "help 2");
    Write(demo / "skins/new.skn", "new in 2");
    fs::remove(demo / "old.txt");
    fs::remove(demo / "kept-old.txt");
    // The same version changes nothing: only an upgrade looks at the files.
    ASSERT_EQ(installed::EnsureUserCopy(folder, demo, "1", {}, error), folder);
    EXPECT_EQ(Read(folder / "texts.inf"), "texts 1");

    // With the new version, each file follows its own rule. texts.inf, untouched by the user, is
    // refreshed. local.inf keeps the user's text. new.skn is added. help.html stays deleted.
    // old.txt goes with the demo. kept-old.txt stays because the user changed it. The record file
    // then names version 2.
    ASSERT_EQ(installed::EnsureUserCopy(folder, demo, "2", {}, error), folder) << error;
    EXPECT_EQ(Read(folder / "texts.inf"), "texts 2");
    EXPECT_EQ(Read(folder / "local.inf"), "the user's");
    EXPECT_EQ(Read(folder / "skins/new.skn"), "new in 2");
    EXPECT_FALSE(fs::exists(folder / "help.html")) << "a file the user removed came back";
    EXPECT_FALSE(fs::exists(folder / "old.txt"));
    EXPECT_EQ(Read(folder / "kept-old.txt"), "the user's too");
    EXPECT_NE(Read(folder / installed::kRecordName).find("version 2\n"), std::string::npos);

    // A copy made before copies were recorded: only what is missing is added.
    fs::remove(folder / installed::kRecordName);
    // The record file is gone before version 3. An unchanged texts.inf is therefore not refreshed,
    // and only the missing games.inf is added.
    Write(demo / "texts.inf", "texts 3");
    Write(demo / "games.inf", "games 3");
    ASSERT_EQ(installed::EnsureUserCopy(folder, demo, "3", {}, error), folder) << error;
    EXPECT_EQ(Read(folder / "texts.inf"), "texts 2");
    EXPECT_EQ(Read(folder / "games.inf"), "games 3");
}

TEST(InstalledDataTest, ALinkIntoAMovedInstallationIsRemadeAUsersFolderIsNot) {
    testsupport::TempDir root;
    Write(root / "demo/texts.inf", "texts");
    Write(root / "new/lib/demogame/morvex-demo-game", "game");
    const fs::path folder = root / "copy";
    std::string error;
    // The first layout links demogame to old/lib, where nothing is installed, so the link is made
    // even though it dangles.
    ASSERT_EQ(installed::EnsureUserCopy(folder, root / "demo", "1",
                                        {{{"demogame", root / "old/lib/demogame"}}, {}}, error),
              folder);
    ASSERT_TRUE(fs::is_symlink(folder / "demogame"));
    EXPECT_FALSE(fs::exists(folder / "demogame")); // dangles: nothing is installed there

    // The version is still 1, yet a link whose target no longer matches the layout is remade to
    // the new location. Links are checked even when no upgrade is due.
    ASSERT_EQ(installed::EnsureUserCopy(folder, root / "demo", "1",
                                        {{{"demogame", root / "new/lib/demogame"}}, {}}, error),
              folder);
    EXPECT_EQ(Read(folder / "demogame/morvex-demo-game"), "game");

    fs::remove(folder / "demogame");
    // The user replaces the link with a real folder. Since demogame is no longer a link, the next
    // call must not touch it.
    Write(folder / "demogame/mine", "the user's own game");
    ASSERT_EQ(installed::EnsureUserCopy(folder, root / "demo", "1",
                                        {{{"demogame", root / "new/lib/demogame"}}, {}}, error),
              folder);
    EXPECT_FALSE(fs::is_symlink(folder / "demogame"));
    EXPECT_EQ(Read(folder / "demogame/mine"), "the user's own game");
}

// ReadGeneralSetting reads only the [General] group. Whitespace around the key and the value is
// trimmed, a quoted value may hold a comma, backslash escapes are undone, and a leading @@ becomes
// a single @. A missing key or a missing file gives no value.
TEST(InstalledDataTest, SettingsAreReadAsQtWritesThem) {
    testsupport::TempDir root;
    const fs::path file = root / "Tessaro.conf";
    const struct {
        const char* line;
        const char* value;
    } cases[] = {
        {"DataFolder=/home/player/game", "/home/player/game"},
        {"DataFolder = /home/player/game ", "/home/player/game"},
        {"DataFolder=\"/home/player/a, b\"", "/home/player/a, b"},
        {"DataFolder=C:\\\\games\\\"x\\\"", "C:\\games\"x\""},
        {"DataFolder=/home/sp\\xe4ter", "/home/sp\xc3\xa4" "ter"},
        {"DataFolder=@@odd", "@odd"},
    };
    for (const auto& c : cases) {
        // The [Other] group holds a decoy DataFolder that must not be picked. In [General], the
        // wanted key comes after another key.
        Write(file, std::string("[Other]\nDataFolder=/wrong\n[General]\nRecent=1\n") + c.line +
                        "\n");
        // value_or turns a missing value into "(none)", so the failure output shows readable text
        // instead of an empty optional.
        EXPECT_EQ(installed::ReadGeneralSetting(file, "DataFolder").value_or("(none)"), c.value)
            << c.line;
    }
    Write(file, "[Other]\nDataFolder=/wrong\n");
    EXPECT_FALSE(installed::ReadGeneralSetting(file, "DataFolder"));
    EXPECT_FALSE(installed::ReadGeneralSetting(root / "missing.conf", "DataFolder"));

    // HOME is set and XDG_CONFIG_HOME is unset, so the settings file goes under HOME/.config. Once
    // XDG_CONFIG_HOME is set, its folder is used instead.
    setenv("HOME", "/home/player", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(installed::SettingsFile("morvex", "morvex"),
              fs::path("/home/player/.config/morvex/morvex.conf"));
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(installed::SettingsFile("morvex", "morvex"), fs::path("/cfg/morvex/morvex.conf"));
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
