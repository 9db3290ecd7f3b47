// The game's command lines, its messages and the launch flow through a real
// morvex-server, with a recorded process start.
#include "app/launch/GameLauncher.h"

#include "FakeGameStarter.h"
#include "SessionLobby.h"
#include "app/config/LobbyConfig.h"
#include "app/launch/GameCommandLine.h"
#include "net/Client.h"
#include "net/Limits.h"
#include "net/MatchRoom.h"
#include "platform/process/WindowsCommandLine.h"

#include <fstream>
#include <sstream>

namespace {

using gamecommandline::ClientCommandLine;
using gamecommandline::ExpandHostTemplate;
using gamecommandline::HostCommandLine;

TEST(GameCommandLine, HostLine) {
    struct Case {
        gamecommandline::HostValues values;
        const char* arguments; // after "C:\G\g.exe "
    };
    const Case cases[] = {
        {{0, "alice", "Duell", ""}, "/server /name:\"alice\" /password:\"\" /players:0"},
        // Inserted text is never scanned again.
        {{4, "<P><M>", "x", "<N>"}, "/server /name:\"<P><M>\" /password:\"<N>\" /players:4"},
        {{399, "a\\b", "g", "p w"}, "/server /name:\"a\\b\" /password:\"p w\" /players:399"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostCommandLine("C:\\G\\", "g.exe", c.values),
                  std::string("C:\\G\\g.exe ") + c.arguments);
    EXPECT_EQ(ExpandHostTemplate("<M>,<I>,<N>,<GN>,<P>,<'>,<X>,<<N>>", {12, "n", "g", "p"}),
              "12,_Host-IP_,n,g,p,\",<X>,<n>");
}

TEST(GameCommandLine, InsertedTextsCannotAddArguments) {
    // Blanks stay inside their argument by the Windows rules.
    const auto line = HostCommandLine("", "g.exe", {3, "Anna Maria", "x", "zwei worte"});
    ASSERT_TRUE(line);
    EXPECT_EQ(platform::SplitWindowsArguments(line->substr(6)),
              (std::vector<std::string>{"/server", "/name:Anna Maria", "/password:zwei worte",
                                        "/players:3"}));
    // A quote, or a backslash before the closing quote, would end the
    // argument elsewhere: such lines are not built.
    for (const gamecommandline::HostValues& v :
         {gamecommandline::HostValues{0, "a\" /admin", "x", ""},
          {0, "a", "x\"", ""},
          {0, "a", "x", "pw\""},
          {0, "a", "x", "pw\\"},
          {0, "a\\", "x", ""}})
        EXPECT_FALSE(HostCommandLine("C:\\", "g.exe", v)) << v.userName << v.gameName << v.password;
    EXPECT_FALSE(ClientCommandLine("C:\\", "g.exe", "-join", "p\" /x"));
    EXPECT_FALSE(ClientCommandLine("C:\\", "g.exe", "-join", "p\\"));
}

TEST(GameCommandLine, ClientLine) {
    // The start text is the host game's and goes as it stands; the password
    // argument is always there.
    EXPECT_EQ(ClientCommandLine("C:\\G\\", "g.exe", "-join \"1.2.3.4\"", ""),
              "C:\\G\\g.exe -join \"1.2.3.4\" /password:\"\"");
    EXPECT_EQ(ClientCommandLine("/opt/g/", "g", "", "geheim"), "/opt/g/g  /password:\"geheim\"");
}

// A launcher on a session that is not connected: game messages that act
// locally.
struct Offline : ::testing::Test {
    void SetUp() override { SetLogDirectory(dir.path()); }
    void Copy(const std::string& bytes) { launcher.onCopyData(bytes.data(), bytes.size()); }
    static std::string Wide(const std::u16string& text) {
        std::string bytes;
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    }
    GameLaunchState& state() { return session.LaunchState(); }

    testsupport::TempDir dir;
    RecordingLobbyWindow window;
    LobbySession session{window};
    LobbyConfig config{dir.path()};
    FakeGameStarter starter;
    GameLauncher launcher{session, window, config, starter};
};

TEST_F(Offline, MessageFormsWaitForTheTickOutsideGameMode) {
    Copy(std::string("INFO eins\0", 10));
    EXPECT_EQ(state().commandQueue.size(), 1u);
    EXPECT_EQ(window.gameInfo, "");
    Copy("INFOzwei");                               // no terminating zero
    Copy(Wide(u"INFOdrei") + std::string(2, '\0')); // UTF-16
    Copy(Wide(u"info\u00e9\u4e2d"));                // letter case; 1252 and beyond
    Copy("INF");                                    // too short
    EXPECT_EQ(state().commandQueue.size(), 4u);
    launcher.runQueuedCommands();
    EXPECT_TRUE(state().commandQueue.empty());
    const std::vector<std::string> shown(window.calls.begin(), window.calls.end());
    // The text is all after the four letters, a blank included.
    EXPECT_EQ(shown, (std::vector<std::string>{"showGameInfo  eins", "showGameInfo zwei",
                                               "showGameInfo drei", "showGameInfo \xE9?"}));
    EXPECT_EQ(state().gameInfo, "\xE9?");
    std::ifstream log(LogFilePath());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Invalid COPYDATA data, should be at least 4 Bytes!"),
              std::string::npos);

    // "INFO" alone empties the text; the debug line shows in debug mode only.
    EXPECT_TRUE(window.chat.empty());
    session.SubmitChatLine("/toggledebug");
    launcher.runGameCommand("INFO");
    EXPECT_EQ(state().gameInfo, "");
    ASSERT_EQ(window.chat.size(), 1u);
    EXPECT_EQ(window.chat[0].text, "INFO received");
    EXPECT_EQ(window.chat[0].kind, kChatDebug);
}

TEST_F(Offline, InGameModeMessagesActAtOnceAfterTheQueue) {
    Copy("INFOa");
    state().gameMode = true;
    Copy("INFOb");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"showGameInfo a", "showGameInfo b"}));
    EXPECT_TRUE(state().commandQueue.empty());
    launcher.windowActivated();
    EXPECT_FALSE(state().gameMode);
    Copy("INFOc");
    EXPECT_EQ(state().commandQueue.size(), 1u);
    // Unknown texts and "RUN" do nothing.
    for (const char* text : {"RUN 3", "HELLO", "QUI"})
        launcher.runGameCommand(text);
    EXPECT_EQ(window.calls.size(), 2u);
}

TEST_F(Offline, NothingStartsWithoutAnOwnClient) {
    config.setInstalled({{7, "C:\\G\\", "g.exe"}});
    launcher.launchHost(7);
    EXPECT_EQ(launcher.launchClient(1), 0);
    EXPECT_TRUE(starter.starts.empty());
}

// Players of a real server, each with a launcher on a recorded start.
struct Launching {
    SessionPlayer& p;
    testsupport::TempDir data;
    LobbyConfig config{data.path()};
    FakeGameStarter starter;
    GameLauncher launcher{p.session, p.window, config, starter};

    explicit Launching(SessionPlayer& player, bool installed = true) : p(player) {
        if (installed)
            config.setInstalled({{7, "C:\\Spiele\\Duell\\", "duell.exe"}});
    }
    GameLaunchState& state() { return p.session.LaunchState(); }
    void Copy(const std::string& text) { launcher.onCopyData(text.c_str(), text.size() + 1); }
};

using LaunchLobby = SessionLobby;

TEST_F(LaunchLobby, HostAndClientThroughTheServer) {
    StartServer();
    Launching alice(Connect("alice"));
    Launching bob(Connect("bob"));
    Launching carol(Connect("carol"), false);
    // carol watches: gold marks who plays, white who does not.
    constexpr std::int32_t kGold = 0xC0A000, kWhite = 0xFFFFFF;
    carol.p.window.listColors[{LobbyList::Players, 21}] = kGold;
    carol.p.window.listColors[{LobbyList::Players, 0}] = kWhite;
    const auto shown = [&](int player) {
        const RecordingLobbyWindow::Row* row = carol.p.window.row(LobbyList::Players, player);
        return row ? row->cells[0] + (row->color == kGold ? " gold" : "") : "";
    };

    alice.launcher.settings() = {7, 0, "Duell", "geheim"};
    alice.launcher.launchHost(7);
    ASSERT_EQ(alice.starter.starts.size(), 1u);
    EXPECT_EQ(alice.starter.starts[0].folder, "C:\\Spiele\\Duell\\");
    EXPECT_EQ(alice.starter.starts[0].executable, "duell.exe");
    EXPECT_EQ(alice.starter.starts[0].commandLine,
              "C:\\Spiele\\Duell\\duell.exe /server /name:\"alice\" /password:\"geheim\" "
              "/players:0");
    EXPECT_TRUE(alice.p.window.minimized);
    EXPECT_TRUE(alice.p.window.gameMode);
    EXPECT_TRUE(alice.launcher.gameRunning());
    EXPECT_EQ(alice.state().launchedType, 7);
    EXPECT_EQ(alice.state().gameRoom, -1);
    EXPECT_TRUE(alice.p.window.hidden.count("newgame"));

    // The game reports; in game mode each message acts at once.
    alice.Copy("INFO -join 127.0.0.1:4711");
    alice.Copy("STRT");
    ASSERT_TRUE(Until([&] { return alice.state().gameRoom == 2; }));
    alice.Copy("STRT"); // in its room already: no second room
    ASSERT_TRUE(Until([&] {
        const MatchRoom* room = bob.p.session.FindMatchRoom(2);
        return room && (room->GetStatus() & kRoomStarted);
    }));
    EXPECT_STREQ(bob.p.session.FindMatchRoom(2)->GetParameter(), " -join 127.0.0.1:4711");
    EXPECT_EQ(bob.p.window.cell(LobbyList::Games, 2, 0), "(Duell)");

    // bob joins the started game: his game starts as a client.
    bob.p.session.SetJoinPending(true);
    bob.p.session.SelectGame(2, "geheim");
    ASSERT_TRUE(Until([&] { return bob.state().gameRoom == 2; }));
    ASSERT_EQ(bob.starter.starts.size(), 1u);
    EXPECT_EQ(bob.starter.starts[0].commandLine,
              "C:\\Spiele\\Duell\\duell.exe  -join 127.0.0.1:4711 /password:\"geheim\"");
    EXPECT_EQ(bob.state().launchedType, 7);
    EXPECT_TRUE(bob.p.window.minimized);
    EXPECT_TRUE(bob.state().gameMode);
    // Both play, in every list alike.
    ASSERT_TRUE(Until([&] { return shown(1) == "(alice) gold" && shown(2) == "(bob) gold"; }))
        << shown(1) << ", " << shown(2);

    // The counts reach carol outside the game as well as bob inside.
    alice.Copy("MAX 4");
    alice.Copy("act2");
    for (Launching* p : {&bob, &carol})
        ASSERT_TRUE(Until([&] { return p->p.window.cell(LobbyList::Games, 2, 1) == "2/4"; }))
            << p->p.window.cell(LobbyList::Games, 2, 1);

    // A game that cannot be started for a joining player (not installed, or
    // its start fails) takes him back to his channel: nothing stays
    // launched and nobody sees him playing.
    Launching dave(Connect("dave"));
    dave.starter.succeed = false;
    for (Launching* p : {&carol, &dave}) {
        p->p.session.SelectGame(2, "geheim");
        ASSERT_TRUE(Until([&] { return p->p.Game() == 2; }));
        ASSERT_TRUE(Until([&] { return p->p.Game() == 0 && p->p.Lobby() == 1; }));
        EXPECT_EQ(p->state().launchedType, -1);
        EXPECT_EQ(p->state().gameRoom, -1);
        EXPECT_FALSE(p->launcher.gameRunning());
        EXPECT_TRUE(p->p.window.shown.count("newgame"));
    }
    EXPECT_TRUE(carol.starter.starts.empty());
    EXPECT_EQ(dave.starter.starts.size(), 1u);
    EXPECT_TRUE(dave.p.window.hasChat("ErrorFailedToStartGame"));
    ASSERT_TRUE(Until([&] { return shown(4) == "dave"; })) << shown(4);

    // The host's game quits: back to the lobby, window shown.
    alice.Copy("QUIT");
    ASSERT_TRUE(Until([&] { return alice.p.Lobby() == 1 && alice.p.Game() == 0; }));
    EXPECT_EQ(alice.state().gameRoom, -1);
    EXPECT_FALSE(alice.state().gameMode);
    EXPECT_FALSE(alice.p.window.minimized);
    alice.starter.End();
    EXPECT_FALSE(alice.launcher.gameRunning());
    EXPECT_EQ(alice.state().launchedType, -1);
    EXPECT_TRUE(alice.p.window.shown.count("newgame"));

    // bob's game ends without a word: the end alone takes him back.
    bob.starter.End();
    ASSERT_TRUE(Until([&] { return bob.p.Game() == 0 && bob.p.Lobby() == 1; }));
    EXPECT_EQ(bob.state().launchedType, -1);
    EXPECT_EQ(bob.state().gameRoom, -1);
    EXPECT_FALSE(bob.state().gameMode);
    EXPECT_NE(std::find(bob.p.window.calls.begin(), bob.p.window.calls.end(), "restoreWindow"),
              bob.p.window.calls.end());
    // Nobody plays any more, the last one out included.
    ASSERT_TRUE(Until([&] { return carol.p.window.row(LobbyList::Games, 2) == nullptr; }));
    EXPECT_EQ(shown(1), "alice");
    EXPECT_EQ(shown(2), "bob");
    for (Launching* p : {&alice, &bob, &carol})
        for (std::uint16_t player : {1, 2})
            EXPECT_EQ(p->p.session.FindClient(player)->GetStatus() & kClientPlaying, 0u);
}

TEST_F(LaunchLobby, GameInformationBeyondTheLimitIsToldToTheHost) {
    StartServer();
    Launching alice(Connect("alice"));
    Launching bob(Connect("bob"));
    SessionPlayer& carol = Connect("carol");
    alice.p.window.texts["ErrorGameInfoTooLong"] = "longer than %d";
    // One character too many: the host hears why, in its own chat.
    const std::string longest(limits::kMaxGameInfoText, 'i');
    alice.launcher.settings() = {7, 0, "Lang", ""};
    alice.launcher.launchHost(7);
    alice.Copy("INFO" + longest + "x");
    alice.Copy("STRT");
    ASSERT_TRUE(SeesChat(alice.p, "longer than " + std::to_string(limits::kMaxGameInfoText)));
    EXPECT_EQ(alice.p.window.chat.back().kind, kChatSystem);
    // The longest text reaches the others whole.
    bob.launcher.settings() = {7, 0, "Genau", ""};
    bob.launcher.launchHost(7);
    bob.Copy("INFO" + longest);
    bob.Copy("STRT");
    ASSERT_TRUE(Until([&] {
        const MatchRoom* room = carol.session.FindMatchRoom(3);
        return room && (room->GetStatus() & kRoomStarted);
    }));
    EXPECT_EQ(carol.session.FindMatchRoom(3)->GetParameter(), longest);
    EXPECT_FALSE(carol.session.FindMatchRoom(2)->GetStatus() & kRoomStarted);
    EXPECT_EQ(server->Log().find("refused"), std::string::npos) << server->Log();
}

TEST_F(LaunchLobby, RefusedLaunchesChangeNothing) {
    StartServer();
    Launching alice(Connect("alice"));
    alice.p.window.chat.clear();
    auto refused = [&] {
        const bool shown = alice.p.window.hasChat("ErrorFailedToStartGame");
        alice.p.window.chat.clear();
        return shown && alice.state().launchedType == -1 && !alice.launcher.gameRunning() &&
               !alice.p.window.minimized && !alice.state().gameMode;
    };
    alice.launcher.launchHost(9); // not installed: nothing at all
    EXPECT_TRUE(alice.starter.starts.empty());
    EXPECT_TRUE(alice.p.window.chat.empty());
    EXPECT_EQ(alice.launcher.launchClient(99), 0);
    EXPECT_EQ(alice.launcher.launchClient(1), -1); // the lobby channel's type 0

    alice.launcher.settings() = {7, 0, "Duell\" /admin", ""};
    alice.launcher.launchHost(7);
    EXPECT_TRUE(refused());
    alice.launcher.settings() = {7, 0, "Duell", "pw\\"};
    alice.launcher.launchHost(7);
    EXPECT_TRUE(refused());
    EXPECT_TRUE(alice.starter.starts.empty());

    // 259 bytes fit the game's buffer with its zero; 260 do not.
    const std::string prefix =
        "C:\\Spiele\\Duell\\duell.exe /server /name:\"alice\" /password:\"\" /players:0";
    alice.launcher.settings() = {7, 0, "", std::string(259 - prefix.size(), 'p')};
    alice.launcher.settings().password.push_back('x');
    alice.launcher.launchHost(7);
    EXPECT_TRUE(refused());
    EXPECT_TRUE(alice.starter.starts.empty());
    alice.launcher.settings().password.pop_back();
    alice.launcher.launchHost(7);
    ASSERT_EQ(alice.starter.starts.size(), 1u);
    EXPECT_EQ(alice.starter.starts[0].commandLine.size(), 259u);
    alice.starter.End();

    alice.starter.succeed = false;
    alice.launcher.settings() = {7, 2, "Duell", ""};
    alice.launcher.launchHost(7);
    EXPECT_EQ(alice.starter.starts.size(), 2u);
    EXPECT_TRUE(refused());
    EXPECT_EQ(alice.p.window.chat.size(), 0u);
}

} // namespace
