#pragma once

#include "app/dispatch/MenuModel.h"
#include "net/MatchRoom.h"

#include <cstdint>
#include <optional>
#include <string>

// What the shell knows of a room, as the session's registry holds it.
struct RoomFacts {
    int number = 0;
    int type = 0;
    int players = 0;
    int maxPlayers = 0; // 0: no limit
    std::uint32_t status = 0;
    std::string name;

    bool isChannel() const { return (status & kRoomChannel) != 0; }
    bool isProtected() const { return (status & kRoomPassword) != 0; }
    // A limit of 0 means no limit, so such a room is never full.
    bool isFull() const { return maxPlayers != 0 && players >= maxPlayers; }
};

struct ClientFacts {
    int number = 0;
    std::string name;
    int lobbyRoom = 0;
    int gameRoom = 0; // 0: in no game room
};

// The dialogs the shell opens, by their resource numbers.
enum class DialogId : int {
    NewGame = 101,
    PrivateMessage = 107,
    Password = 108,
    NewChannel = 110,
    Preferences = 117,
};

// Everything the dispatcher, the context menus and the logic step need
// from the session and from the window. The program implements it over
// the session and its main window; tests record what was asked.
class ShellHost {
public:
    virtual ~ShellHost() = default;

    // The session's registries. ownClient is 0 before the server announced it.
    virtual int ownClient() const = 0;
    virtual std::optional<ClientFacts> client(int number) const = 0;
    virtual std::optional<RoomFacts> room(int number) const = 0;
    virtual bool isConnected() const = 0;

    // Games: known and installed, and whether a launched game still runs.
    virtual bool gameInstalled(int type) const = 0;
    virtual bool anyGameInstalled() const = 0;
    virtual bool gameRunning() const = 0;

    // The ignore list.
    virtual bool isIgnored(const std::string& name) const = 0;
    virtual void addIgnored(const std::string& name) = 0;
    virtual void removeIgnored(const std::string& name) = 0;

    // Requests whose answer the session awaits.
    virtual bool joinPending() const = 0;
    virtual void setJoinPending() = 0;

    // Session requests.
    virtual void selectGame(int room, const std::string& password) = 0;
    virtual void requestGameInfo(int room) = 0;
    virtual void clearGameInfo() = 0;
    virtual void submitChatLine(const std::string& line) = 0;
    virtual void toggleSleep() = 0;
    // Connects again to the server of the last login; false on failure.
    virtual bool reconnect() = 0;
    virtual void runQueuedGameCommands() = 0;

    // Window side.
    virtual void openDialog(DialogId dialog, int parameter) = 0;
    virtual void showMessage(const std::string& textKey, const std::string& titleKey) = 0;
    virtual bool askYesNo(const std::string& textKey, const std::string& titleKey) = 0;
    // Shows the menu at the cursor and answers the chosen command, 0 for none.
    virtual int popupMenu(const MenuModel& menu) = 0;
    virtual void postClose() = 0;
    virtual void minimize() = 0;
    virtual void openHelp() = 0;
    virtual void sortList(const std::string& list, int column) = 0;
    virtual void recreatePage() = 0;
    // Sets the cursor that matches the skin's cursor kind.
    virtual void updateCursor() = 0;
    // The polled hit test of the logic step: the cursor where it is now.
    virtual void pollMouse() = 0;
};
