// The session's half of the shell over a real session, configuration and
// launcher, driven through the dispatcher as the window would, without one.
#include "app/sessionhost/LobbySessionHost.h"

#include "FakeGameStarter.h"
#include "FakeShellHost.h"
#include "SessionLobby.h"
#include "TestData.h"
#include "app/config/ConfigKeywords.h"
#include "app/config/LobbyConfig.h"
#include "app/dispatch/Dispatcher.h"
#include "app/launch/GameLauncher.h"
#include "net/PacketType.h"
#include "script/Tokenizer.h"

namespace {

// A player's lobby as the program wires it, with the window's half on paper.
struct Hosted {
    SessionPlayer& p;
    testsupport::TempDir data;
    LobbyConfig config{data.path()};
    FakeGameStarter starter;
    GameLauncher launcher{p.session, p.window, config, starter};
    LobbySessionHost host{p.session, config, launcher};
    FakeShellHost shell;
    Dispatcher dispatcher{host, shell};

    explicit Hosted(SessionPlayer& player) : p(player) {}
};

using SessionHostLobby = SessionLobby;

// Whether a game is full is judged by the players its row shows (a game's
// confirmed players), not by who is in the room; a typed password goes
// with the request and stays with the room for the game's start.
TEST_F(SessionHostLobby, FullGamesAndPasswordJoinsGoByWhatTheListShows) {
    StartServer();
    SessionPlayer& alice = Connect("alice");
    Hosted bob(Connect("bob"));
    bob.shell.menuChoice = 1; // "MenuEnterGame"

    alice.session.CreateMatchRoom(3, 2, "Duell", "geheim");
    ASSERT_TRUE(Until([&] { return alice.Game() == 2; }));
    ASSERT_TRUE(Until([&] {
        const MatchRoom* room = bob.p.session.FindMatchRoom(2);
        return room && room->GetPlayerCount() == 1;
    }));
    std::optional<RoomFacts> duell = bob.host.room(2);
    ASSERT_TRUE(duell);
    EXPECT_EQ(duell->type, 3);
    EXPECT_EQ(duell->name, "Duell");
    EXPECT_EQ(duell->players, 0) << "alice is in the room but has confirmed nobody";
    EXPECT_TRUE(duell->isProtected());

    // Two confirmed of two: full, though only alice is in the room.
    alice.session.SendAction(kActionConfirmedPlayers, 2);
    ASSERT_TRUE(Until([&] { return bob.p.window.cell(LobbyList::Games, 2, 1) == "2/2"; }));
    EXPECT_TRUE(bob.host.room(2)->isFull());
    bob.dispatcher.gameMenu(2);
    EXPECT_EQ(bob.shell.calls, (std::vector<std::string>{"box WarningGameFull WarningTitle"}));

    // One of two: the password dialog, then in with its password.
    alice.session.SendAction(kActionConfirmedPlayers, 1);
    ASSERT_TRUE(Until([&] { return bob.p.window.cell(LobbyList::Games, 2, 1) == "1/2"; }));
    bob.shell.calls.clear();
    bob.dispatcher.gameMenu(2);
    EXPECT_EQ(bob.shell.calls, (std::vector<std::string>{"dialog 108 2"}));
    bob.dispatcher.enterWithPassword(2, "geheim");
    EXPECT_TRUE(bob.host.joinPending());
    ASSERT_TRUE(Until([&] { return bob.p.Game() == 2; }));
    EXPECT_FALSE(bob.host.joinPending());
    EXPECT_STREQ(bob.p.session.FindMatchRoom(2)->GetPassword(), "geheim");
    EXPECT_EQ(bob.p.session.RoomPassword(2), "geheim");
    EXPECT_EQ(bob.host.client(bob.host.ownClient())->gameRoom, 2);
}

// The new game dialog's list, the "newgame" command and the double click
// agree on which games can be played: installed and known.
TEST(LobbySessionHost, PlayableGamesAreInstalledAndKnown) {
    testsupport::TempDir dir;
    testsupport::WriteText(dir / "texts.inf", "x { MainTitle=\"T\" }");
    testsupport::WriteText(dir / "games.inf", "Game { id=3 name=\"Duell\" }\r\n"
                                              "Game { id=5 name=\"Turm\" }\r\n");
    RecordingLobbyWindow window;
    LobbySession session{window};
    LobbyConfig config{dir.path()};
    Tokenizer tokenizer;
    PrepareSharedTokenizer(tokenizer);
    ASSERT_TRUE(config.ReadParameters(tokenizer));
    FakeGameStarter starter;
    GameLauncher launcher{session, window, config, starter};
    LobbySessionHost host{session, config, launcher};

    config.setInstalled(
        {{5, "C:\\T\\", "t.exe"}, {9, "C:\\X\\", "x.exe"}, {3, "C:\\D\\", "d.exe"}});
    std::vector<std::string> offered;
    for (const GameEntry& game : host.playableGames())
        offered.push_back(game.name);
    EXPECT_EQ(offered, (std::vector<std::string>{"Turm", "Duell"})) << "in installation order";
    EXPECT_TRUE(host.anyGameInstalled());
    EXPECT_TRUE(host.gameInstalled(3));
    EXPECT_FALSE(host.gameInstalled(9)) << "installed, unknown type";

    config.setInstalled({{9, "C:\\X\\", "x.exe"}});
    EXPECT_TRUE(host.playableGames().empty());
    EXPECT_FALSE(host.anyGameInstalled()) << "an unknown installation is no game to offer";
    FakeShellHost shell;
    Dispatcher dispatcher{host, shell};
    dispatcher.command("newgame");
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"box MessageNoGame MessageTitle"}));

    // Before a login nobody is known, and numbers outside the registries'
    // 16 bits name nobody.
    EXPECT_EQ(host.ownClient(), 0);
    EXPECT_FALSE(host.isConnected());
    for (int number : {0, -1, 0x10000})
        EXPECT_FALSE(host.room(number) || host.client(number)) << number;
}

} // namespace
