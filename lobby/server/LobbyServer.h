#pragma once

#include "RoomNumbers.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "ServerRecords.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPacket;
class BundleReader;

// The lobby's logic without sockets: connections come in as client numbers,
// received bytes go in, finished bundles come out per client. The transport
// (EpollServer in the program, the tests and the fuzz target directly) asks
// after every call which clients have output to write and which connections
// to close.
class LobbyServer {
public:
    using Clock = std::chrono::steady_clock;

    LobbyServer(const ServerOptions& options, ServerLog& log);
    ~LobbyServer();
    LobbyServer(const LobbyServer&) = delete;
    LobbyServer& operator=(const LobbyServer&) = delete;

    // A new connection from `address`. Returns its client number, or 0 when
    // it is refused (server full, too many from the address, shutting down);
    // then `refusal` holds a bundle that tells the peer why, to be written
    // before the connection is closed.
    std::uint16_t Accept(const std::string& address, Clock::time_point now,
                         std::vector<std::uint8_t>* refusal = nullptr);
    void Receive(std::uint16_t client, const std::uint8_t* data, std::size_t size,
                 Clock::time_point now);
    // The peer closed the connection or it failed.
    void Closed(std::uint16_t client, const char* why);
    // Identification time-outs, pings and presence checks.
    void Tick(Clock::time_point now);
    // Tells every client that the server goes down and asks for every
    // connection to be closed, in client number order.
    void Shutdown();

    // By default every call ends by closing each client's open bundle. A
    // transport with an event loop may defer that to FlushAll at the end of
    // each round: under load, several packets for a client then leave in one
    // bundle and one write instead of many.
    void SetDeferredFlush(bool deferred) { m_deferredFlush = deferred; }
    void FlushAll();

    // Clients with bytes to write since the last call.
    std::vector<std::uint16_t> TakeWritable();
    // Connections to close, in order, with the last bytes to write first
    // where the socket still takes them (a refusal, the shutdown notice).
    struct Closing {
        std::uint16_t number;
        std::vector<std::uint8_t> lastBytes;
    };
    std::vector<Closing> TakeClosing();
    ClientOutput* Output(std::uint16_t client);

    std::size_t ClientCount() const;
    const ServerClient* FindClient(std::uint16_t number) const;
    const ServerRoom* FindRoom(std::uint16_t number) const;

private:
    struct Connection;

    void HandlePacket(ServerClient& client, const CPacket& packet, Clock::time_point now);
    void FlowControl(ServerClient& client, std::uint8_t type);
    void HandleId(ServerClient& client, const CPacket& packet, Clock::time_point now);
    void HandleChat(ServerClient& client, const CPacket& packet, Clock::time_point now);
    void HandlePrivate(ServerClient& client, const CPacket& packet, Clock::time_point now);
    void HandleAway(ServerClient& client, const CPacket& packet, Clock::time_point now);
    void HandleCreate(ServerClient& client, const CPacket& packet);
    void HandleSelect(ServerClient& client, const CPacket& packet);
    void HandleAction(ServerClient& client, const CPacket& packet);
    void HandleHugeStart(ServerClient& client, const CPacket& packet);
    void HandleHuge(ServerClient& client, const CPacket& packet);
    void HandleGameInfo(ServerClient& client);

    void Activate(ServerClient& client, Clock::time_point now);
    void Introduce(ServerClient& client);
    void EnterRoom(ServerClient& client, ServerRoom& room, bool waiting);
    void LeaveGame(ServerClient& client);
    void LeaveRoom(std::uint16_t client, std::uint16_t room);
    void DestroyRoom(std::uint16_t number);
    void SendGameInfo(ServerClient& to, const ServerRoom& room);

    void Send(ServerClient& to, const CPacket& packet);
    void Broadcast(const CPacket& packet);
    void SendToRoom(const ServerRoom& room, const CPacket& packet);
    void Tell(ServerClient& to, const char* text);

    // Drops a connection at the end of the current call.
    void Drop(std::uint16_t number, const std::string& why);
    void Settle();
    void Depart(std::uint16_t number, const std::string& why);
    void Close(std::uint16_t number);

    ServerClient* Client(std::uint16_t number);
    ServerRoom* Room(std::uint16_t number);

    ServerOptions m_options;
    ServerLog& m_log;
    std::array<std::unique_ptr<Connection>, 400> m_clients;
    std::map<std::uint16_t, ServerRoom> m_rooms;
    RoomNumbers m_numbers;
    std::vector<std::pair<std::uint16_t, std::string>> m_drops;
    std::vector<std::uint16_t> m_writable;
    std::vector<Closing> m_closing;
    std::array<bool, 400> m_marked{};
    Clock::time_point m_nextPing{};
    bool m_shuttingDown = false;
    bool m_deferredFlush = false;
};
