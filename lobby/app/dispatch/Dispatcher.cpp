/*
 * Turns events from the skin's elements into lobby actions. Button clicks become named commands;
 * list selections, double clicks and right-click menus act on players and rooms; Enter in the chat
 * input line submits the line. Every decision reads state from m_session and acts through m_shell.
 * Joining goes through moveTo, which allows only one pending join at a time; enterRoom and
 * enterGame first apply the checks for own room, running game, full room and password.
 */
#include "app/dispatch/Dispatcher.h"

#include "skin/Element.h"
#include "skin/InputLine.h"
#include "skin/SkinNames.h"

namespace {

// These values are the ids that the menu models give their entries and that popupMenu returns. The
// separator has id 0, which falls to the default case and does nothing.
enum PlayerCommand { PrivateMessage = 1, ChangeToGame = 2, Ignore = 3, Sleep = 4 };
enum RoomCommand { EnterRoom = 1, NewRoom = 3 };

struct SortCommand {
    const char* name;
    const char* list;
    int column;
};

// Each sort button's name, the list it sorts, and the column. command checks every entry, and
// since the names differ, at most one of them matches.
constexpr SortCommand kSortCommands[] = {
    {"sortplayerlistname", skin_names::kPlayerList, 0},
    {"sortplayerlistgame", skin_names::kPlayerList, 1},
    {"sortlobbylistname", skin_names::kChannelList, 0},
    {"sortlobbylistanzahl", skin_names::kChannelList, 1},
    {"sortgamelistname", skin_names::kGameList, 0},
    {"sortgamelistanzahl", skin_names::kGameList, 1},
};

} // namespace

void Dispatcher::dispatch(const ElementEvent& event) {
    // An event without an element gets an empty name, which matches no command or list.
    const std::string name = event.element ? event.element->name() : std::string();
    switch (event.kind) {
    case ElementEvent::Click:
        command(name);
        break;
    case ElementEvent::Selection:
        selection(name, event.item);
        break;
    case ElementEvent::Enter:
        // The type is checked first so that the static_cast to InputLine is valid.
        if (name == skin_names::kInput && event.element->type() == ElementType::Input) {
            auto* input = static_cast<InputLine*>(event.element);
            if (!input->text().empty()) {
                // The line is copied before clear(), so the submitted text does not depend on the
                // input line's contents.
                const std::string line = input->text();
                m_session.submitChatLine(line);
                input->clear();
            }
        }
        break;
    case ElementEvent::DoubleClick:
        doubleClick(name, event.item);
        break;
    case ElementEvent::RightClick:
        rightClick(name, event.item);
        break;
    case ElementEvent::RecreatePage:
        m_shell.recreatePage();
        break;
    case ElementEvent::Cursor:
        m_shell.updateCursor();
        break;
    default:
        break;
    }
}

void Dispatcher::command(const std::string& name) {
    if (name == "newgame") {
        // A new game can only be opened when some game is installed; otherwise an information
        // message is shown.
        if (m_session.anyGameInstalled())
            m_shell.openDialog(DialogId::NewGame, 0);
        else
            info("MessageNoGame");
    } else if (name == "newchannel") {
        m_shell.openDialog(DialogId::NewChannel, 0);
    } else if (name == "preferences") {
        m_shell.openDialog(DialogId::Preferences, 0);
    } else if (name == "leavegame") {
        // Leaving uses the same pending-join guard as moveTo, so a second click while a join is
        // pending does nothing.
        if (!m_session.joinPending()) {
            m_session.setJoinPending();
            m_session.selectGame(1, "");
        }
    } else if (name == "sleep") {
        m_session.toggleSleep();
    } else if (name == "quit") {
        m_shell.postClose();
    } else if (name == "minimize") {
        m_shell.minimize();
    } else if (name == "help") {
        m_shell.openHelp();
    } else {
        for (const SortCommand& sort : kSortCommands) {
            if (name == sort.name)
                m_shell.sortList(sort.list, sort.column);
        }
    }
}

void Dispatcher::selection(const std::string& list, int item) {
    // Item 0 is ignored. Any other selection in a list other than the game list clears the game
    // information.
    if (item == 0)
        return;
    if (list == skin_names::kGameList)
        m_session.requestGameInfo(item);
    else
        m_session.clearGameInfo();
}

void Dispatcher::doubleClick(const std::string& list, int item) {
    if (list == skin_names::kPlayerList) {
        // Double-clicking yourself or item 0 opens nothing.
        if (item != 0 && item != m_session.ownClient())
            m_shell.openDialog(DialogId::PrivateMessage, item);
        return;
    }
    if (list != skin_names::kGameList && list != skin_names::kChannelList)
        return;
    const std::optional<RoomFacts> room = m_session.room(item);
    if (!room)
        return;
    // A channel is entered straight away. For a game, the checks run in order: installed, then no
    // game running, then not full. enterRoom still applies the password check.
    if (room->isChannel())
        enterRoom(item);
    else if (!m_session.gameInstalled(room->type))
        info("MessageNotThisGame");
    else if (m_session.gameRunning())
        info("MessageQuitRunningGame");
    else if (room->isFull())
        m_shell.showMessage("WarningGameFull", "WarningTitle");
    else
        enterRoom(item);
}

void Dispatcher::rightClick(const std::string& list, int item) {
    if (list == skin_names::kPlayerList)
        playerMenu(item);
    else if (list == skin_names::kChannelList)
        channelMenu(item);
    else if (list == skin_names::kGameList)
        gameMenu(item);
}

// The flags choose which of your own rooms to compare. For example, with lobbyRoom 7 and gameRoom
// 0, (7, true, false) is true and (7, false, true) is false. When your own client is unknown, no
// room counts as yours.
bool Dispatcher::isOwnRoom(int room, bool lobby, bool game) const {
    const std::optional<ClientFacts> own = m_session.client(m_session.ownClient());
    if (!own)
        return false;
    return (lobby && own->lobbyRoom == room) || (game && own->gameRoom == room);
}

void Dispatcher::enterRoom(int room) {
    // Moving into a room you are already in, whether as lobby or game, does nothing.
    if (isOwnRoom(room, true, true))
        return;
    const std::optional<RoomFacts> facts = m_session.room(room);
    if (facts && facts->isProtected())
        m_shell.openDialog(DialogId::Password, room);
    else
        moveTo(room);
}

void Dispatcher::enterWithPassword(int room, const std::string& password) {
    moveTo(room, password);
}

void Dispatcher::moveTo(int room, const std::string& password) {
    // The flag is set before selectGame, and any further request while it is set is dropped.
    if (m_session.joinPending())
        return;
    m_session.setJoinPending();
    m_session.selectGame(room, password);
}

MenuModel Dispatcher::playerMenuModel(int client) const {
    const std::optional<ClientFacts> facts = m_session.client(client);
    // own requires a non-zero id, so client 0 never counts as yourself.
    const bool own = client != 0 && client == m_session.ownClient();
    const bool ignored = facts && m_session.isIgnored(facts->name);
    const std::optional<ClientFacts> self = m_session.client(m_session.ownClient());
    // Change-to-game is offered only when the player is in a game room that you are not in; when
    // your own client is unknown, any of their games counts.
    const bool inOtherGame =
        facts && !own && facts->gameRoom != 0 && (!self || self->gameRoom != facts->gameRoom);
    // The Ignore label follows the current state, so the same entry both ignores and un-ignores.
    return {
        {PrivateMessage, "MenuPrivateMessage", facts && !own},
        {Ignore, ignored ? "MenuUnIgnoreUser" : "MenuIgnoreUser", facts && !own},
        {0, "", false},
        {ChangeToGame, "MenuChangeToGame", inOtherGame},
        {Sleep, "MenuSleep", true},
    };
}

void Dispatcher::playerMenu(int client) {
    const int choice = m_shell.popupMenu(playerMenuModel(client));
    // Each case checks again that the client is known before acting.
    const std::optional<ClientFacts> facts = m_session.client(client);
    switch (choice) {
    case PrivateMessage:
        if (facts)
            m_shell.openDialog(DialogId::PrivateMessage, client);
        break;
    case Ignore:
        if (!facts)
            break;
        if (m_session.isIgnored(facts->name))
            m_session.removeIgnored(facts->name);
        else
            m_session.addIgnored(facts->name);
        break;
    case ChangeToGame:
        // The entry offers the player's game: the same rules as choosing it
        // in the game menu.
        if (facts && facts->gameRoom != 0)
            enterGame(facts->gameRoom);
        break;
    case Sleep:
        command("sleep");
        break;
    default:
        break;
    }
}

MenuModel Dispatcher::channelMenuModel(int room) const {
    const std::optional<RoomFacts> facts = m_session.room(room);
    // Enter is offered only for a channel that is not your own lobby room; New is always offered.
    const bool enter = facts && facts->isChannel() && !isOwnRoom(room, true, false);
    return {{EnterRoom, "MenuEnterChannel", enter}, {NewRoom, "MenuNewChannel", true}};
}

void Dispatcher::channelMenu(int room) {
    const int choice = m_shell.popupMenu(channelMenuModel(room));
    // Entering requires that the room is still known when the choice is made.
    if (choice == EnterRoom && m_session.room(room))
        enterRoom(room);
    else if (choice == NewRoom)
        command("newchannel");
}

MenuModel Dispatcher::gameMenuModel(int room) const {
    const std::optional<RoomFacts> facts = m_session.room(room);
    // Enter is offered for a channel or for a game whose type is installed, but not for your own
    // game room; New is blocked while a game is running.
    const bool enter = facts && !isOwnRoom(room, false, true) &&
                       (facts->isChannel() || m_session.gameInstalled(facts->type));
    return {{EnterRoom, "MenuEnterGame", enter},
            {NewRoom, "MenuNewGame", !m_session.gameRunning()}};
}

void Dispatcher::gameMenu(int room) {
    const int choice = m_shell.popupMenu(gameMenuModel(room));
    if (choice == EnterRoom)
        enterGame(room);
    else if (choice == NewRoom)
        command("newgame");
}

void Dispatcher::enterGame(int room) {
    const std::optional<RoomFacts> facts = m_session.room(room);
    // The checks run in order: unknown or own room, then running game, then full, then password;
    // only a room that passes all of them is moved into directly.
    if (!facts || isOwnRoom(room, false, true))
        return;
    if (m_session.gameRunning())
        m_shell.showMessage("WarningRunningGame", "WarningRunningGameTitle");
    else if (facts->isFull())
        m_shell.showMessage("WarningGameFull", "WarningTitle");
    else if (facts->isProtected())
        m_shell.openDialog(DialogId::Password, room);
    else
        moveTo(room);
}
