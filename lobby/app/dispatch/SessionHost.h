#pragma once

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

// The session's half of what the dispatcher and the logic step need: its
// registries, the games, the ignore list and the requests to the server.
// Kept apart from the window's half so that it can be served without a
// window (LobbySessionHost); tests record what was asked.
class SessionHost {
public:
    virtual ~SessionHost() = default;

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
    virtual void runQueuedGameCommands() = 0;
};
