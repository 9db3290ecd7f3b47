/*
 * Checks Dispatcher against FakeShellHost, which serves as both of its hosts: each test sets facts
 * on the fake, fires an event, a command or a menu query, and compares the lines the fake logged.
 * The fixture builds buttons named like the lists, and `run` routes an event to one of them by
 * name. Clearing the log before each event keeps every expectation to that event's requests alone.
 * The fake's `pending` flag is set by a successful entry, so table tests reset it before each row.
 */
#include "app/dispatch/Dispatcher.h"

#include "FakeShellHost.h"
#include "QuietSkinHost.h"
#include "skin/InputLine.h"
#include "skin/SkinContext.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// A lobby seen from player 5 in lobby room 1: a channel, an open and a
// protected game of installed type 1, a full game, a game of type 9 that
// is not installed.
class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        host.own = 5;
        host.clients[5] = {5, "Anna", 1, 0};
        host.clients[7] = {7, "Ben", 1, 40};
        host.clients[8] = {8, "Cleo", 1, 0};
        // The fourth value of a client is its game room, which the menu tests change through
        // `gameRoom`; Ben is in game 40.
        host.rooms[1] = room(1, 0, kRoomChannel, 0, 0);
        host.rooms[30] = room(30, 0, kRoomChannel, 2, 0);
        host.rooms[31] = room(31, 0, kRoomChannel | kRoomPassword, 1, 0);
        host.rooms[40] = room(40, 1, 0, 1, 4);
        host.rooms[41] = room(41, 1, kRoomPassword, 1, 4);
        host.rooms[42] = room(42, 1, 0, 4, 4);
        host.rooms[43] = room(43, 9, 0, 1, 4);
        host.rooms[44] = room(44, 1, 0, 7, 0);
        host.installed = {1};
        // "x" is a button that is none of the three lists, so list events on it must do nothing.
        for (const char* name : {"gamelist", "channellist", "playerlist", "newgame", "x"}) {
            elements.push_back(std::make_unique<Element>(context, ElementType::Button));
            elements.back()->setName(name);
        }
    }
    // The parameters follow the table columns, while the braced list follows RoomFacts' own member
    // order: number, type, players, max, status, then a name built from the number.
    static RoomFacts room(int number, int type, std::uint32_t status, int players, int max) {
        return {number, type, players, max, status, "room" + std::to_string(number)};
    }
    // An unknown name yields nullptr, and that null element is what `run` then dispatches.
    Element* element(const std::string& name) {
        for (auto& e : elements)
            if (e->name() == name)
                return e.get();
        return nullptr;
    }
    // The item defaults to 0, which the fixture's lists never hold as a client or room number.
    Calls run(int kind, const std::string& name, int item = 0) {
        host.calls.clear();
        dispatcher.dispatch({kind, element(name), item});
        return host.calls;
    }
    Calls doubleClick(const std::string& list, int item) {
        return run(ElementEvent::DoubleClick, list, item);
    }

    QuietSkinHost skinHost;
    SkinContext context{skinHost};
    std::vector<std::unique_ptr<Element>> elements;
    FakeShellHost host;
    Dispatcher dispatcher{host, host};
};

TEST_F(DispatcherTest, ButtonCommands) {
    const std::vector<std::pair<std::string, Calls>> table = {
        {"newchannel", {"dialog 110 0"}},
        {"preferences", {"dialog 117 0"}},
        {"newgame", {"dialog 101 0"}},
        {"leavegame", {"select 1 ''"}},
        {"sleep", {"sleep"}},
        {"quit", {"close"}},
        {"minimize", {"minimize"}},
        {"help", {"help"}},
        {"sortplayerlistgame", {"sort playerlist 1"}},
        {"sortlobbylistname", {"sort channellist 0"}},
        {"sortlobbylistanzahl", {"sort channellist 1"}},
        {"sortgamelistname", {"sort gamelist 0"}},
        {"sortgamelistanzahl", {"sort gamelist 1"}},
        {"startgame", {}},
    };
    // A "leavegame" that sends a select may mark a change pending, which would silence any later
    // entry; the flag is cleared for each row.
    for (const auto& [name, expected] : table) {
        host.pending = false;
        host.calls.clear();
        dispatcher.command(name);
        EXPECT_EQ(host.calls, expected) << name;
    }
}

// With no game type installed, "newgame" explains instead of opening dialog 101.
TEST_F(DispatcherTest, NewGameWithoutInstalledGameExplains) {
    host.installed.clear();
    dispatcher.command("newgame");
    EXPECT_EQ(host.calls, Calls{"box MessageNoGame MessageTitle"});
}

TEST_F(DispatcherTest, LeavingWhileARoomChangeIsPendingDoesNothing) {
    host.pending = true;
    dispatcher.command("leavegame");
    EXPECT_TRUE(host.calls.empty());
}

// Only the game list asks for info; another list clears it, and item 0 in the game list sends
// nothing at all.
TEST_F(DispatcherTest, SelectionAsksForGameInfoOnlyInTheGameList) {
    EXPECT_EQ(run(ElementEvent::Selection, "gamelist", 40), Calls{"info 40"});
    EXPECT_EQ(run(ElementEvent::Selection, "channellist", 30), Calls{"clear info"});
    EXPECT_EQ(run(ElementEvent::Selection, "gamelist", 0), Calls{});
}

// Room 42 holds 4 of 4 and is full; room 43's type 9 is not installed; room 44 has max 0, which
// counts as no limit even with 7 players; 99 is no room.
TEST_F(DispatcherTest, DoubleClicks) {
    const std::vector<std::tuple<std::string, int, Calls>> table = {
        {"playerlist", 7, {"dialog 107 7"}},
        {"playerlist", 5, {}}, // the own client
        {"channellist", 30, {"select 30 ''"}},
        {"channellist", 31, {"dialog 108 31"}},
        {"channellist", 1, {}}, // the own lobby room
        {"gamelist", 40, {"select 40 ''"}},
        {"gamelist", 41, {"dialog 108 41"}},
        {"gamelist", 42, {"box WarningGameFull WarningTitle"}},
        {"gamelist", 43, {"box MessageNotThisGame MessageTitle"}},
        {"gamelist", 44, {"select 44 ''"}}, // no limit is never full
        {"gamelist", 99, {}},
        {"x", 40, {}},
    };
    for (const auto& [list, item, expected] : table) {
        host.pending = false;
        EXPECT_EQ(doubleClick(list, item), expected) << list << " " << item;
    }
}

TEST_F(DispatcherTest, DoubleClickOnAGameWhileOneRunsRefuses) {
    host.running = true;
    EXPECT_EQ(doubleClick("gamelist", 40), Calls{"box MessageQuitRunningGame MessageTitle"});
}

// The pending check guards only the select itself: a protected room still opens its password
// dialog first.
TEST_F(DispatcherTest, EnteringWhileAChangeIsPendingSendsNothingButPasswordsStillAsk) {
    host.pending = true;
    EXPECT_EQ(doubleClick("channellist", 30), Calls{});
    EXPECT_EQ(doubleClick("channellist", 31), Calls{"dialog 108 31"});
}

// The fake's `setJoinPending` turns `pending` on, so the first entry sends and the second finds a
// change still waiting.
TEST_F(DispatcherTest, APasswordEntersOnlyWhenNoChangeIsPending) {
    dispatcher.enterWithPassword(31, "geheim");
    EXPECT_EQ(host.calls, Calls{"select 31 'geheim'"});
    host.calls.clear();
    dispatcher.enterWithPassword(41, "x");
    EXPECT_EQ(host.calls, Calls{}) << "the first change still awaits the server";
}

// The line goes out as typed, "/me" included. The log is not cleared before the second Enter, so a
// size of 1 means the emptied line sent nothing.
TEST_F(DispatcherTest, EnterSubmitsTheChatLineAndEmptiesIt) {
    InputLine input(context);
    input.setName("eingabe");
    for (char c : std::string("hi /me"))
        input.typeChar(static_cast<unsigned char>(c));
    dispatcher.dispatch({ElementEvent::Enter, &input, 0});
    EXPECT_EQ(host.calls, Calls{"chat hi /me"});
    EXPECT_EQ(input.text(), "");
    dispatcher.dispatch({ElementEvent::Enter, &input, 0});
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(DispatcherTest, PageAndCursorRequests) {
    EXPECT_EQ(run(ElementEvent::RecreatePage, "x"), Calls{"page"});
    EXPECT_EQ(run(ElementEvent::Cursor, "x"), Calls{"cursor"});
}

std::vector<bool> enabled(const MenuModel& menu) {
    std::vector<bool> states;
    for (const MenuEntry& entry : menu)
        states.push_back(entry.enabled);
    return states;
}

// Ben (in game 40) can be joined, Cleo (no game) cannot, and the own client or an unknown number
// leaves only sleep. Once the own client is in game 40 too, joining Ben is greyed, and the ignore
// entry's text key depends on `isIgnored`.
TEST_F(DispatcherTest, PlayerMenuGreying) {
    // private message, ignore, separator, change to game, sleep
    EXPECT_EQ(enabled(dispatcher.playerMenuModel(7)),
              (std::vector<bool>{true, true, false, true, true}));
    EXPECT_EQ(enabled(dispatcher.playerMenuModel(8)),
              (std::vector<bool>{true, true, false, false, true}));
    EXPECT_EQ(enabled(dispatcher.playerMenuModel(5)),
              (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(enabled(dispatcher.playerMenuModel(0)),
              (std::vector<bool>{false, false, false, false, true}));
    host.clients[5].gameRoom = 40; // Ben's game is now the own one
    EXPECT_FALSE(dispatcher.playerMenuModel(7)[3].enabled);
    EXPECT_EQ(dispatcher.playerMenuModel(7)[1].textKey, "MenuIgnoreUser");
    host.ignored = {"Ben"};
    EXPECT_EQ(dispatcher.playerMenuModel(7)[1].textKey, "MenuUnIgnoreUser");
}

// The menu choice is a command number, not a position in the model: 1 message, 2 join the player's
// game, 3 ignore, 4 sleep, 0 nothing chosen.
TEST_F(DispatcherTest, PlayerMenuChoices) {
    const std::vector<std::tuple<int, int, Calls>> table = {
        {1, 7, {"dialog 107 7"}},
        {3, 7, {"ignore Ben"}},
        {4, 7, {"sleep"}},
        {2, 7, {"select 40 ''"}},
        {0, 7, {}},
    };
    for (const auto& [choice, client, expected] : table) {
        host.menuChoice = choice;
        host.pending = false;
        EXPECT_EQ(run(ElementEvent::RightClick, "playerlist", client), expected) << choice;
    }
    host.ignored = {"Ben"};
    host.menuChoice = 3;
    EXPECT_EQ(run(ElementEvent::RightClick, "playerlist", 7), Calls{"unignore Ben"});
}

// The first entry needs another existing channel (not the own lobby room 1, not 0). Choice 1
// enters as a double-click would, and choice 3 opens the new channel dialog even on item 0.
TEST_F(DispatcherTest, ChannelMenu) {
    EXPECT_EQ(enabled(dispatcher.channelMenuModel(30)), (std::vector<bool>{true, true}));
    EXPECT_EQ(enabled(dispatcher.channelMenuModel(1)), (std::vector<bool>{false, true}));
    EXPECT_EQ(enabled(dispatcher.channelMenuModel(0)), (std::vector<bool>{false, true}));
    host.menuChoice = 1;
    EXPECT_EQ(run(ElementEvent::RightClick, "channellist", 31), Calls{"dialog 108 31"});
    EXPECT_EQ(run(ElementEvent::RightClick, "channellist", 30), Calls{"select 30 ''"});
    host.menuChoice = 3;
    EXPECT_EQ(run(ElementEvent::RightClick, "channellist", 0), Calls{"dialog 110 0"});
}

// The first entry needs a room whose type is installed and that is not the own game. While a game
// runs, the second entry greys and choice 1 gives a different warning than a double-click.
TEST_F(DispatcherTest, GameMenu) {
    EXPECT_EQ(enabled(dispatcher.gameMenuModel(40)), (std::vector<bool>{true, true}));
    EXPECT_EQ(enabled(dispatcher.gameMenuModel(43)), (std::vector<bool>{false, true}));
    EXPECT_EQ(enabled(dispatcher.gameMenuModel(99)), (std::vector<bool>{false, true}));
    host.clients[5].gameRoom = 40;
    EXPECT_FALSE(dispatcher.gameMenuModel(40)[0].enabled);
    host.clients[5].gameRoom = 0;

    host.menuChoice = 1;
    const std::vector<std::pair<int, Calls>> table = {
        {40, {"select 40 ''"}},
        {41, {"dialog 108 41"}},
        {42, {"box WarningGameFull WarningTitle"}},
    };
    for (const auto& [room, expected] : table) {
        host.pending = false;
        EXPECT_EQ(run(ElementEvent::RightClick, "gamelist", room), expected) << room;
    }
    host.running = true;
    EXPECT_FALSE(dispatcher.gameMenuModel(40)[1].enabled);
    EXPECT_EQ(run(ElementEvent::RightClick, "gamelist", 40),
              Calls{"box WarningRunningGame WarningRunningGameTitle"});
}

} // namespace
