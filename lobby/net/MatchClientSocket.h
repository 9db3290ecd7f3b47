#pragma once

#include "net/ClientClientSocket.h"
#include "net/MatchManager.h"

// The layer that keeps the room registry in step with the server: room
// announcements, ends and starts, memberships and in-game actions, and the
// room requests this client sends. Departures are taken out of their rooms
// here and go on to ClientClientSocket; every other packet goes down.
//
// A top layer (the lobby session, a command-line client) derives from this
// class, handles its own packet types first and hands every packet on to
// MatchClientSocket::PacketProc. It normally derives through
// QuillonRoomSocket, which keeps every room as a QuillonRoom without owner.
class MatchClientSocket : public ClientClientSocket, public MatchManager {
public:
    MatchClientSocket() = default;
    ~MatchClientSocket() override;

    void Reset() override;
    int PacketProc(CPacket& packet) override;
    void Log() override;

    // Asks the server for a new room; the SendIt result.
    virtual int CreateMatchRoom(std::uint8_t type, std::uint16_t maxPlayers, const char* name,
                                const char* password);
    virtual void AddClientToMatchRoom(std::uint16_t client, std::uint16_t game,
                                      std::uint8_t joinFlags);
    virtual void RemoveClientFromMatchRoom(Client* client, std::uint16_t game);

private:
    void OnCreateGame(const CPacket& packet);
    void OnStartGame(const CPacket& packet);
    void OnAction(CPacket& packet);
    void OnExit(const CPacket& packet);
};
