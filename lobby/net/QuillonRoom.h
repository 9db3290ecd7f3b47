#pragma once

#include "net/MatchRoom.h"

// The game room the lobby keeps: counts the confirmed players and applies
// the in-game actions that the server relays.
class QuillonRoom : public MatchRoom {
public:
    QuillonRoom(std::uint16_t number, std::uint8_t type, const char* name, const char* password,
                std::uint16_t host, std::uint16_t maxPlayers, std::uint32_t flags);

    void Reset() override { m_confirmedPlayers = 0; }
    void Set() { m_status |= kRoomQuillon; }
    int AddPlayer(Client* client, std::uint8_t joinFlags) override;
    void RemovePlayer(Client* client) override;
    int PacketProc(CPacket& packet) override;
    void Log() const override;

    // 1 when the action was applied.
    int Action(std::uint16_t sender, std::uint8_t type, std::uint32_t value);
    // Text actions take no effect in a game room.
    int ActionString(std::uint16_t, std::uint8_t, const char*) { return 0; }
    std::uint32_t GetConfirmedPlayers() const { return m_confirmedPlayers; }

private:
    std::uint32_t m_confirmedPlayers = 0;
};
