#pragma once

#include "RoomNumbers.h"
#include "RulesOutput.h"
#include "ServerLimits.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "ServerRecords.h"
#include "ServerStats.h"

#include <cstdint>
#include <map>
#include <string>

class CPacket;

// The lobby's rules: names, chat, rooms and their memberships, actions and
// game information. Packets reach it checked (valid, from their own sender,
// after identification); what it sends goes through RulesOutput, the
// connections, which bound every client's output.
class LobbyRules {
public:
    LobbyRules(RulesOutput& server, const ServerOptions& options, ServerLog& log,
               ServerStats& stats);

    // A client's CPacketID: a name that is free makes it a member of the lobby.
    void Identify(ServerClient& client, const CPacket& packet);
    // Every other packet of an identified client.
    void HandlePacket(ServerClient& client, const CPacket& packet);
    // An identified client has gone: everyone is told, its rooms let it go.
    void Departed(std::uint16_t client, std::uint16_t game, std::uint16_t channel);

    const ServerRoom* FindRoom(std::uint16_t number) const;
    const std::map<std::uint16_t, ServerRoom>& Rooms() const { return m_rooms; }
    // The default channel's name as clients that connect later are told it.
    void RenameDefaultChannel(const std::string& name) { Room(kDefaultChannel)->name = name; }

private:
    bool Muted(ServerClient& client);
    bool Allowed(ServerClient& client, RequestBudget& budget, const char* what);
    void HandleChat(ServerClient& client, const CPacket& packet);
    void HandlePrivate(ServerClient& client, const CPacket& packet);
    void HandleAway(ServerClient& client, const CPacket& packet);
    void HandleCreate(ServerClient& client, const CPacket& packet);
    void HandleSelect(ServerClient& client, const CPacket& packet);
    void HandleAction(ServerClient& client, const CPacket& packet);
    void HandleHugeStart(ServerClient& client, const CPacket& packet);
    void HandleHuge(ServerClient& client, const CPacket& packet);
    void HandleGameInfo(ServerClient& client);

    void Introduce(ServerClient& client);
    void IntroduceMembers(ServerClient& client, const ServerRoom& room);
    void EnterRoom(ServerClient& client, ServerRoom& room, bool waiting);
    void LeaveGame(ServerClient& client);
    void LeaveRoom(std::uint16_t client, std::uint16_t room);
    void UpdatePlaying(ServerClient& client);
    void DestroyRoom(std::uint16_t number, std::uint16_t leaver);
    void SendGameInfo(ServerClient& to, const ServerRoom& room);
    void SendToRoom(const ServerRoom& room, const CPacket& packet);

    ServerRoom* Room(std::uint16_t number);

    RulesOutput& m_server;
    const ServerOptions& m_options;
    ServerLog& m_log;
    ServerStats& m_stats;
    std::map<std::uint16_t, ServerRoom> m_rooms;
    RoomNumbers m_numbers;
};
