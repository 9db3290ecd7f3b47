/*
 * Tests for finding installed games through a Wine registry and merging the result into an earlier
 * list. A RegistrySearch is given the games, a registry and a callback; start() runs the search,
 * wait() blocks until it ends, and completed(), result() and the callback show how it ended.
 * SearchInstalledGames does the same work directly with a cancel flag, so FakeRegistry can count
 * lookups, see the arguments and raise that flag. MergeSearchResult decides which entries of an
 * earlier list survive a new search.
 */
#include "app/config/RegistrySearch.h"

#include "TempDir.h"
#include "TestData.h"
#include "app/config/WineGameRegistry.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Sets only the four fields these tests vary; everything else keeps the GameEntry defaults.
GameEntry Game(std::int32_t id, std::string branch, std::string key, std::string exe) {
    GameEntry game;
    game.id = id;
    game.regBranch = std::move(branch);
    game.regKey = std::move(key);
    game.executable = std::move(exe);
    return game;
}

// A 64-bit prefix with games recorded in several ways, and a native game
// outside it.
class RegistrySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::path c = m_dir / "prefix" / "drive_c";
        fs::create_directories(c / "Games" / "Demo");
        fs::create_directories(c / "Users" / "me" / "Two");
        fs::create_directories(c / "Games" / "NoExe");
        fs::create_directories(m_dir / "prefix" / "dosdevices");
        fs::create_directory_symlink("../drive_c", m_dir / "prefix" / "dosdevices" / "c:");
        testsupport::WriteText(c / "Games" / "Demo" / "Demo.exe", "MZ");
        testsupport::WriteText(c / "Users" / "me" / "Two" / "two.exe", "MZ");
        fs::create_directories(m_dir / "native");
        testsupport::WriteText(m_dir / "native" / "game", "#!");
        // Backslashes in a registry file are doubled, and the C++ literal doubles them again. Demo
        // is recorded only under Wow6432Node and its value already ends in a backslash. Native
        // holds an absolute Unix path.
        testsupport::WriteText(m_dir / "prefix" / "system.reg",
                               "WINE REGISTRY Version 2\n"
                               "[Software\\\\Wow6432Node\\\\Vendor\\\\Demo] 1\n"
                               "\"InstallDir\"=\"C:\\\\Games\\\\Demo\\\\\"\n"
                               "[Software\\\\Vendor\\\\NoExe] 1\n"
                               "\"InstallDir\"=\"C:\\\\Games\\\\NoExe\"\n"
                               "[Software\\\\Vendor\\\\Native] 1\n"
                               "\"Dir\"=\"" +
                                   (m_dir / "native").string() + "\"\n");
        // The str(2) value names %MyGames% while the variable is MYGAMES, and the test expects
        // C:\Users\me\Two\. So the expansion must ignore case.
        testsupport::WriteText(m_dir / "prefix" / "user.reg",
                               "WINE REGISTRY Version 2\n"
                               "[Environment] 1\n"
                               "\"MYGAMES\"=\"C:\\\\Users\\\\me\"\n"
                               "[Software\\\\Vendor\\\\Two] 1\n"
                               "\"Path\"=str(2):\"%MyGames%\\\\Two\"\n");
    }

    testsupport::TempDir m_dir;
};

// Games 3 to 6 and 8 each miss in one way: no executable in the folder, an empty branch, a missing
// value name, the wrong root, and a key absent from the searched file. Game 7's odd first four
// characters still select the local machine. Demo.exe on disk matches demo.exe in the entry, and
// the entry's spelling is the one reported.
TEST_F(RegistrySearchTest, FindsInstalledGamesInAPrefix) {
    std::vector<GameEntry> games = {
        Game(1, "HKLM\\Software\\Vendor\\Demo", "InstallDir", "demo.exe"),
        Game(2, "HKCU\\Software\\Vendor\\Two", "Path", "two.exe"),
        Game(3, "HKLM\\Software\\Vendor\\NoExe", "InstallDir", "x.exe"),
        Game(4, "", "InstallDir", "demo.exe"),
        Game(5, "HKLM\\Software\\Vendor\\Demo", "Missing", "demo.exe"),
        Game(6, "HKCU\\Software\\Vendor\\Demo", "InstallDir", "demo.exe"),
        Game(7, "XXXX/Software\\Vendor\\Native", "Dir", "game"),
        Game(8, "HKLM\\Software\\Vendor\\Two", "Path", "two.exe"),
    };
    // The callback must run exactly once, after the search has ended.
    int finishedCalls = 0;
    RegistrySearch search(games, std::make_unique<WineGameRegistry>(m_dir / "prefix"),
                          [&] { ++finishedCalls; });
    search.start();
    search.wait();
    EXPECT_TRUE(search.completed());
    EXPECT_EQ(finishedCalls, 1);
    const auto& found = search.result();
    // Results keep the input order: ids 1, 2, 7.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].id, 1);
    EXPECT_EQ(found[0].path, "C:\\Games\\Demo\\") << "found through the 32-bit branch";
    EXPECT_EQ(found[0].file, "demo.exe");
    EXPECT_EQ(found[1].id, 2);
    EXPECT_EQ(found[1].path, "C:\\Users\\me\\Two\\") << "expanded, kept as a Windows path";
    EXPECT_EQ(found[2].id, 7);
    // Each folder gains exactly one trailing separator. Demo's value already had one and is
    // unchanged, Two gains a backslash, and the native folder gains "/".
    EXPECT_EQ(found[2].path, (m_dir / "native").string() + "/") << "a Unix folder as it is";
}

// Answers every game with the same folder; optionally cancels on a lookup.
class FakeRegistry : public GameRegistry {
public:
    // Returns `value` for any key. When `cancel` is set, the flag is raised during lookup number
    // cancelAt, so the search only sees it after that game.
    std::optional<std::string> readString(bool currentUser, const std::string& subKey,
                                          const std::string& name) override {
        ++lookups;
        lastCurrentUser = currentUser;
        lastSubKey = subKey;
        lastName = name;
        if (cancel && lookups == cancelAt)
            *cancel = true;
        if (delay.count())
            std::this_thread::sleep_for(delay);
        return value;
    }
    // No expansion, and every file counts as present, so only the folder text itself decides
    // whether a game is found.
    std::string expandEnvironment(const std::string& text) override { return text; }
    bool canOpenFile(const std::string&) override { return true; }

    std::string value = "C:\\G";
    int lookups = 0;
    bool lastCurrentUser = false;
    std::string lastSubKey, lastName;
    std::atomic<bool>* cancel = nullptr;
    int cancelAt = 0;
    std::chrono::milliseconds delay{0};
};

// Only an exact "HKCU" in the first four characters selects the current user; anything else, even
// "hkcu", means the local machine. The fifth character is skipped whatever it is, so
// "HKCUxSoftware\A" gives "Software\A", and a bare "HKCU" gives an empty subkey.
TEST(RegistrySearchRules, RootAndSubKeyFromTheBranch) {
    FakeRegistry registry;
    std::atomic<bool> cancel{false};
    struct Case {
        const char* branch;
        bool currentUser;
        const char* subKey;
    } cases[] = {{"HKCU\\Software\\A", true, "Software\\A"},
                 {"HKLM\\Software\\A", false, "Software\\A"},
                 {"hkcu\\Software\\A", false, "Software\\A"},
                 {"HKCUxSoftware\\A", true, "Software\\A"},
                 {"HKCU", true, ""}};
    for (const Case& c : cases) {
        SearchInstalledGames({Game(1, c.branch, "Value", "a.exe")}, registry, cancel);
        EXPECT_EQ(registry.lastCurrentUser, c.currentUser) << c.branch;
        EXPECT_EQ(registry.lastSubKey, c.subKey) << c.branch;
        EXPECT_EQ(registry.lastName, "Value");
    }
}

TEST(RegistrySearchRules, OverlongFoldersAreSkipped) {
    FakeRegistry registry;
    std::atomic<bool> cancel{false};
    registry.value = "C:\\" + std::string(256, 'x'); // 259 bytes and the zero
    EXPECT_EQ(SearchInstalledGames({Game(1, "HKLM\\A", "V", "a.exe")}, registry, cancel).size(),
              1u);
    // 260 bytes plus the zero no longer fit, so the game is dropped; an empty folder is dropped
    // too.
    registry.value += "y";
    EXPECT_TRUE(SearchInstalledGames({Game(1, "HKLM\\A", "V", "a.exe")}, registry, cancel).empty());
    registry.value = "";
    EXPECT_TRUE(SearchInstalledGames({Game(1, "HKLM\\A", "V", "a.exe")}, registry, cancel).empty());
}

// The flag is raised inside the second lookup. That game's result is still kept and the loop stops
// before the third game, so there are two lookups, two results and an incomplete search.
TEST(RegistrySearchRules, CancelStopsBeforeTheNextGame) {
    FakeRegistry registry;
    std::atomic<bool> cancel{false};
    registry.cancel = &cancel;
    registry.cancelAt = 2;
    // Five identical entries are searched one by one; equal ids are not merged.
    std::vector<GameEntry> games(5, Game(1, "HKLM\\A", "V", "a.exe"));
    bool complete = true;
    auto found = SearchInstalledGames(games, registry, cancel, &complete);
    EXPECT_EQ(registry.lookups, 2);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_FALSE(complete);
}

// At 2 ms per lookup, all 10000 entries would take about 20 s. After cancel() the search reports
// finished() but not completed(), and the finished callback never runs.
TEST(RegistrySearchRules, DestroyingARunningSearchCancelsIt) {
    auto registry = std::make_unique<FakeRegistry>();
    registry->delay = std::chrono::milliseconds(2);
    FakeRegistry* seen = registry.get();
    int finishedCalls = 0;
    int lookups = 0;
    {
        RegistrySearch search(std::vector<GameEntry>(10000, Game(1, "HKLM\\A", "V", "a.exe")),
                              std::move(registry), [&] { ++finishedCalls; });
        search.start();
        search.cancel();
        EXPECT_TRUE(search.finished());
        EXPECT_FALSE(search.completed());
        // The search owns the registry, so its count is read through `seen` before the search is
        // destroyed at the end of the block.
        lookups = seen->lookups;
    }
    EXPECT_LT(lookups, 10000);
    EXPECT_EQ(finishedCalls, 0);
}

} // namespace

namespace {

// A native game (the demo game) is in no Wine registry: a search that does
// not find it must not drop it. A Windows game it does not find is gone.
TEST(RegistrySearchRules, NativeGamesOutliveASearchThatCannotFindThem) {
    const InstalledGame oldWindows{1, "C:\\Old\\", "old.exe"};
    const InstalledGame demo{3, "demogame/", "morvex-demo-game"};
    const InstalledGame upper{4, "C:\\Games\\Four\\", "FOUR.EXE"};
    const InstalledGame unix{7, "/opt/seven/", "seven"};
    const InstalledGame found1{1, "C:\\Games\\One\\", "one.exe"};
    // Each game becomes "id path+file", so comparing the lists checks order, paths and file names
    // at once.
    const auto ids = [](const std::vector<InstalledGame>& games) {
        std::vector<std::string> out;
        for (const InstalledGame& g : games)
            out.push_back(std::to_string(g.id) + " " + g.path + g.file);
        return out;
    };
    struct Case {
        std::vector<InstalledGame> before, found, after;
    };
    // An entry with a drive path that the search did not find is dropped, like ids 1 and 4 in the
    // first case. The demo entry is kept and placed after the found games. A found entry (unix)
    // appears once, even though it was in the old list too.
    const Case cases[] = {
        {{oldWindows, demo, upper}, {found1}, {found1, demo}},
        {{demo, unix}, {unix}, {unix, demo}},
        {{demo}, {}, {demo}},
        {{}, {found1}, {found1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(MergeSearchResult(c.before, c.found)), ids(c.after));
}

} // namespace
