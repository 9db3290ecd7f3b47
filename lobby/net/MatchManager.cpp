/*
 * Owns every room in a 256-slot array indexed by the low byte of the room number, and hands out
 * one static empty room for numbers that have no room. Destroying a room, whether by delete, by
 * reset or by a refused insert, runs its destructor, which lowers the entry counts of the clients
 * it lists.
 */
#include "net/MatchManager.h"

#include "log/Log.h"
#include "net/Client.h"

#include <algorithm>

// One static room is shared by every caller of EmptyRoom.
MatchRoom& MatchManager::EmptyRoom() {
    static MatchRoom empty;
    return empty;
}

MatchRoom* MatchManager::CreateNewMatchRoom(std::uint16_t number, std::uint8_t type,
                                            const char* name, const char* password,
                                            std::uint16_t host, std::uint16_t maxPlayers,
                                            std::uint32_t flags, ClientSocket* owner) {
    return InsertNewMatchRoom(
        number, std::make_unique<MatchRoom>(number, type, name, password, host, maxPlayers, flags),
        owner);
}

MatchRoom* MatchManager::InsertNewMatchRoom(std::uint16_t number, std::unique_ptr<MatchRoom> room,
                                            ClientSocket* owner) {
    if (!room) {
        LogLine("Fehler: MatchManager.InsertNewMatchRoom Nullpointer.");
        return nullptr;
    }
    // Numbers 5 and 261 share key 5, so the second of them to be inserted is refused.
    auto& slot = m_rooms[Key(number)];
    if (slot) {
        LogLine("Fehler: MatchManager.InsertNewMatchRoom Match:%u existiert schon.", number);
        return nullptr;
    }
    slot = std::move(room);
    slot->SetOwner(owner);
    return slot.get();
}

MatchRoom& MatchManager::GetMatchRoom(std::uint16_t number) {
    if (MatchRoom* room = FindMatchRoom(number))
        return *room;
    LogLine("Fehler: MatchManager.GetMatchRoom NullRoom:%u.", number);
    // Handed out empty every time, so nothing a caller did to it sticks.
    EmptyRoom().Clear();
    return EmptyRoom();
}

bool MatchManager::DeleteMatchRoom(std::uint16_t number) {
    auto& slot = m_rooms[Key(number)];
    bool had = slot != nullptr;
    // Resetting the slot destroys the room, whose destructor lowers the entry counts of every
    // client it lists.
    slot.reset();
    return had;
}

void MatchManager::ForgetClient(Client* client) {
    // A client with no room entries is in no list, so the scan is skipped.
    if (!client || client->GetRoomEntries() == 0)
        return;
    for (auto& room : m_rooms) {
        if (!room)
            continue;
        // Every listing is counted because RemovePlayer removes one entry per call, checking the
        // players before the waiting list.
        auto entries = std::count(room->GetPlayers().begin(), room->GetPlayers().end(), client) +
                       std::count(room->GetWaiting().begin(), room->GetWaiting().end(), client);
        for (; entries > 0; --entries)
            room->RemovePlayer(client);
    }
}

void MatchManager::ResetMatches() {
    for (auto& room : m_rooms)
        room.reset();
}

void MatchManager::LogAllMatchRooms() const {
    for (const auto& room : m_rooms)
        if (room)
            room->Log();
}
