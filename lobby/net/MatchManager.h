#pragma once

#include "net/Limits.h"
#include "net/MatchRoom.h"

#include <array>
#include <cstdint>
#include <memory>

class ClientSocket;

// The registry of rooms. Rooms are keyed by the low 8 bits of their number,
// so two numbers that agree there are one room and at most 256 are held.
// Look-ups of unknown keys answer one shared empty room (status 0).
class MatchManager {
public:
    MatchManager() = default;
    virtual ~MatchManager() = default;
    MatchManager(const MatchManager&) = delete;
    MatchManager& operator=(const MatchManager&) = delete;

    static std::uint8_t Key(std::uint16_t number) { return static_cast<std::uint8_t>(number); }

    virtual MatchRoom* CreateNewMatchRoom(std::uint16_t number, std::uint8_t type, const char* name,
                                          const char* password, std::uint16_t host,
                                          std::uint16_t maxPlayers, std::uint32_t flags,
                                          ClientSocket* owner);
    // Takes the room; null (and the room dropped) when its key is taken.
    MatchRoom* InsertNewMatchRoom(std::uint16_t number, std::unique_ptr<MatchRoom> room,
                                  ClientSocket* owner);
    // The room of the number's key, or the shared empty room.
    MatchRoom& GetMatchRoom(std::uint16_t number);
    // The room, or null, without a log line.
    MatchRoom* FindMatchRoom(std::uint16_t number) { return m_rooms[Key(number)].get(); }
    bool DeleteMatchRoom(std::uint16_t number);
    // Takes a client out of every room that still lists it, so that no room
    // keeps a pointer to a record that is about to be deleted.
    void ForgetClient(Client* client);
    void ResetMatches();
    void LogAllMatchRooms() const;

    static MatchRoom& EmptyRoom();

private:
    std::array<std::unique_ptr<MatchRoom>, limits::kRoomKeys> m_rooms;
};
