// The launch with real processes: the production starter, its watch of the
// game and the game's end posted back to the test's main loop.
#include "ProcessLaunching.h"
#include "TestData.h"
#include "net/MatchRoom.h"
#include "platform/process/WindowsCommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ProgramFolder(const char* name) {
    for (const char* folder : {"/usr/bin/", "/bin/"})
        if (std::filesystem::exists(std::string(folder) + name))
            return folder;
    return "";
}

TEST_F(ProcessLaunch, AGameThatEndsTakesTheLobbyBackToIdle) {
    StartServer();
    ProcessLaunching alice(Connect("alice"), main, driver);
    const std::string folder = ProgramFolder("true");
    ASSERT_FALSE(folder.empty());
    alice.config.setInstalled({{7, folder, "true"}});
    alice.launcher.settings() = {7, 0, "Duell", ""};
    alice.launcher.launchHost(7);
    EXPECT_EQ(alice.state().launchedType, 7);
    EXPECT_TRUE(alice.p.window.minimized);
    ASSERT_TRUE(UntilMain([&] { return !alice.launcher.gameRunning(); }));
    EXPECT_EQ(alice.state().launchedType, -1);
    EXPECT_FALSE(alice.state().gameMode);
    EXPECT_FALSE(alice.p.window.minimized);
    EXPECT_TRUE(alice.p.window.shown.count("newgame"));
    EXPECT_TRUE(alice.listener.isOpen());
}

TEST_F(ProcessLaunch, AProgramThatCannotStartIsReported) {
    StartServer();
    ProcessLaunching alice(Connect("alice"), main, driver);
    alice.p.window.chat.clear();
    alice.config.setInstalled({{7, (dir.path() / "nirgends").string() + "/", "spiel"}});
    alice.launcher.launchHost(7);
    EXPECT_TRUE(alice.p.window.hasChat("ErrorFailedToStartGame"));
    EXPECT_FALSE(alice.launcher.gameRunning());
    EXPECT_EQ(alice.state().launchedType, -1);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole flow with the demo game, scripted through its environment (the
// child inherits the variables set at its start).
TEST_F(ProcessLaunch, HostAndClientWithTheDemoGame) {
    StartServer();
    ProcessLaunching alice(Connect("alice"), main, driver);
    ProcessLaunching bob(Connect("bob"), main, driver);
    const std::string bin = testsupport::BinDir().string() + "/";
    ASSERT_TRUE(std::filesystem::exists(bin + "morvex-demo-game"));
    for (ProcessLaunching* p : {&alice, &bob})
        p->config.setInstalled({{3, bin, "morvex-demo-game"}});
    const std::string joined = (dir.path() / "joined").string();
    const std::string end = (dir.path() / "end").string();
    const std::filesystem::path record = dir.path() / "client.txt";

    setenv("MORVEX_DEMO_SCRIPT",
           ("info;strt;waitfile:" + joined + ";act:2;quit;waitfile:" + end).c_str(), 1);
    alice.launcher.settings() = {3, 4, "Demo", "geheim"};
    alice.launcher.launchHost(3);
    ASSERT_TRUE(alice.launcher.gameRunning());
    // STRT made the room; entering it made it the game room and sent the
    // game's information, which starts the room for everyone.
    ASSERT_TRUE(UntilMain([&] { return alice.state().gameRoom == 2; }));
    ASSERT_TRUE(UntilMain([&] {
        const MatchRoom* room = bob.p.session.FindMatchRoom(2);
        return room && (room->GetStatus() & kRoomStarted);
    }));
    const std::string startText = bob.p.session.FindMatchRoom(2)->GetParameter();
    EXPECT_EQ(startText, alice.state().gameInfo);
    EXPECT_NE(startText, "");

    // bob joins the started game: the demo game starts as a client with the
    // start text and the password.
    setenv("MORVEX_DEMO_SCRIPT", ("waitfile:" + end).c_str(), 1);
    setenv("MORVEX_DEMO_RECORD", record.c_str(), 1);
    bob.p.session.SetJoinPending(true);
    bob.p.session.SelectGame(2, "geheim");
    ASSERT_TRUE(UntilMain([&] { return bob.state().gameRoom == 2; }));
    unsetenv("MORVEX_DEMO_RECORD");
    EXPECT_TRUE(bob.launcher.gameRunning());
    ASSERT_TRUE(UntilMain([&] { return ReadFile(record).find("cwd=") != std::string::npos; }));
    std::string expected;
    for (const std::string& argument : platform::SplitWindowsArguments(startText))
        expected += "arg=" + argument + "\n";
    expected += "arg=/password:geheim\ncwd=" + bin.substr(0, bin.size() - 1) + "\n";
    EXPECT_EQ(ReadFile(record), expected);

    // The host's game counts a player and quits: the host is back in the
    // lobby while its game still runs.
    std::ofstream(joined).put('1');
    ASSERT_TRUE(UntilMain([&] { return bob.p.window.cell(LobbyList::Games, 2, 1) == "2/4"; }));
    ASSERT_TRUE(UntilMain([&] { return alice.p.Lobby() == 1 && alice.p.Game() == 0; }));
    EXPECT_EQ(alice.state().gameRoom, -1);
    EXPECT_TRUE(alice.launcher.gameRunning());

    // Both games end: both lobbies are back to idle, bob in the lobby.
    std::ofstream(end).put('1');
    ASSERT_TRUE(UntilMain([&] {
        return !alice.launcher.gameRunning() && !bob.launcher.gameRunning() && bob.p.Game() == 0 &&
               bob.p.Lobby() == 1;
    }));
    unsetenv("MORVEX_DEMO_SCRIPT");
    for (ProcessLaunching* p : {&alice, &bob}) {
        EXPECT_EQ(p->state().launchedType, -1);
        EXPECT_EQ(p->state().gameRoom, -1);
        EXPECT_FALSE(p->state().gameMode);
        EXPECT_FALSE(p->p.window.minimized);
        EXPECT_TRUE(p->p.window.shown.count("newgame"));
    }
}

} // namespace
