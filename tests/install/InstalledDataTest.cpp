#include "InstalledData.h"

#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string Read(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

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
    const std::string savedXdg = xdg ? xdg : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/player", 1);
    EXPECT_EQ(installed::UserFolder("morvex"), fs::path("/data/player/morvex"));
    setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored, as the rule says
    EXPECT_EQ(installed::UserFolder("morvex"), fs::path("/home/player/.local/share/morvex"));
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
    Write(root / "lib/demogame/morvex-demo-game", "game");
    const fs::path folder = root / "home/.local/share/morvex";
    std::string error;

    ASSERT_EQ(installed::EnsureUserCopy(folder, root / "demo",
                                        {{"demogame", root / "lib/demogame"}}, error),
              folder)
        << error;
    EXPECT_EQ(Read(folder / "local.inf"), "demo local");
    EXPECT_EQ(Read(folder / "skins/morvex/skin.skn"), "skin");
    EXPECT_TRUE(fs::is_symlink(folder / "demogame"));
    EXPECT_EQ(Read(folder / "demogame/morvex-demo-game"), "game");
    // Only the finished folder is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent_path()), {}), 1);

    Write(folder / "local.inf", "the user's");
    ASSERT_EQ(installed::EnsureUserCopy(folder, root / "demo", {}, error), folder);
    EXPECT_EQ(Read(folder / "local.inf"), "the user's");
}

TEST(InstalledDataTest, MissingDemoOrHomeIsAnErrorAndLeavesNothing) {
    testsupport::TempDir root;
    const fs::path folder = root / "share/tessaro";
    std::string error;
    EXPECT_EQ(installed::EnsureUserCopy(folder, root / "no-demo", {}, error), fs::path());
    EXPECT_NE(error.find("no-demo"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "share"), {}), 0);

    error.clear();
    EXPECT_EQ(installed::EnsureUserCopy({}, root / "no-demo", {}, error), fs::path());
    EXPECT_FALSE(error.empty());
}

TEST(InstalledDataTest, InstalledProgramTakesTheRememberedFolderElseTheUsersCopy) {
    testsupport::TempDir root;
    Write(root / "usr/share/tessaro/demo/game.ini", "demo");
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "build/bin");
    fs::create_directories(root / "games/real");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    std::string error;

    EXPECT_EQ(installed::ChooseDataFolder(root / "build/bin", "tessaro", {}, {}, error),
              fs::path());
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(
        installed::ChooseDataFolder(root / "usr/bin", "tessaro", root / "games/real", {}, error),
        root / "games/real");
    EXPECT_FALSE(fs::exists(root / "xdg"));
    // A remembered folder that is gone falls back to the user's copy.
    EXPECT_EQ(
        installed::ChooseDataFolder(root / "usr/bin", "tessaro", root / "games/gone", {}, error),
        root / "xdg/tessaro");
    EXPECT_EQ(Read(root / "xdg/tessaro/game.ini"), "demo");

    if (xdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
