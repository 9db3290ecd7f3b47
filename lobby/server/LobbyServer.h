#pragma once

#include "LobbyRules.h"
#include "Moderation.h"
#include "RulesOutput.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "ServerRecords.h"
#include "ServerStats.h"
#include "net/Limits.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CPacket;

// The server's connections without sockets: connections come in as client
// numbers, received bytes go in, finished bundles come out per client. This
// side accepts, cuts the stream into packets, checks what every packet must
// be before the rules see it, keeps the timers, bounds each client's output
// and closes; LobbyRules holds the lobby itself. The transport (EpollServer
// in the program, the tests and the fuzz target directly) asks after every
// call which clients have output to write and which connections to close.
class LobbyServer final : public RulesOutput {
public:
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
    // Where the transport may read a client's next bytes to, and how many
    // (empty for an unknown client); Received processes them in place.
    std::pair<std::uint8_t*, std::size_t> ReceiveSpace(std::uint16_t client);
    void Received(std::uint16_t client, std::size_t count, Clock::time_point now);
    // Copies the bytes in; for callers that hold them elsewhere.
    void Receive(std::uint16_t client, const std::uint8_t* data, std::size_t size,
                 Clock::time_point now);
    // The peer closed the connection or it failed.
    void Closed(std::uint16_t client, const char* why);
    // Identification time-outs, pings and presence checks.
    void Tick(Clock::time_point now);
    // Takes the options of a reloaded configuration: the default channel's
    // name for clients that come from now on, the limits and intervals for
    // everyone. Where it listens and logs stays as it was started.
    void Reload(const ServerOptions& fresh);
    const ServerOptions& Options() const { return m_options; }
    // Tells every client that the server goes down and asks for every
    // connection to be closed, in client number order.
    void Shutdown();

    // By default every call ends by closing each client's open bundle. A
    // transport with an event loop may defer that to FlushAll at the end of
    // each round: under load, several packets for a client then leave in one
    // bundle and one write instead of many.
    void SetDeferredFlush(bool deferred) { m_deferredFlush = deferred; }
    // Writes a client's bytes at once where it can; how many it took.
    using WriteNow = std::function<std::size_t(std::uint16_t, const std::uint8_t*, std::size_t)>;
    // With `write`, bundles with nothing queued before them go straight to
    // it (ClientOutput::Flush); only clients left with queued bytes count
    // as writable.
    void FlushAll(const WriteNow& write = {});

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
    const ServerRoom* FindRoom(std::uint16_t number) const { return m_rules.FindRoom(number); }

    // --- the operator's commands ----------------------------------------------------
    ServerStats& Stats() { return m_stats; }
    Moderation& Moderator() { return m_moderation; }
    const std::map<std::uint16_t, ServerRoom>& Rooms() const { return m_rules.Rooms(); }
    // A server message to every identified client.
    void Say(const std::string& text);
    // Tells the client `message` and closes its connection after it.
    void Kick(std::uint16_t number, const std::string& message, const std::string& why);
    // Kicks every client that a ban now refuses; how many.
    std::size_t EnforceBans();
    // Applies the player's mute (Moderator) to him if he is here.
    void ApplyMute(const std::string& name);
    void SetMotd(const std::string& text) { m_options.motd = text; }

    // --- RulesOutput ---------------------------------------------------------------
    ServerClient* Client(std::uint16_t number) override;
    void ForEachActive(const std::function<void(ServerClient&)>& visit) override;
    void Send(ServerClient& to, const CPacket& packet) override;
    void Broadcast(const CPacket& packet) override;
    void Tell(ServerClient& to, const char* text) override;
    void Drop(std::uint16_t number, const std::string& why) override;
    Clock::time_point Now() const override { return m_now; }

private:
    struct Connection;

    int HandlePacket(ServerClient& client, const CPacket& packet);
    void FlowControl(ServerClient& client, std::uint8_t type);
    void Settle();
    void Depart(std::uint16_t number, const std::string& why);
    void Close(std::uint16_t number);
    bool Admitted(ServerClient& client, const CPacket& packet);
    void Welcome(ServerClient& client);
    bool ConnectAllowed(const std::string& address, Clock::time_point now);
    std::size_t OutputLimit(const ServerClient& client) const;
    void CheckOutput(ServerClient& client);

    ServerOptions m_options;
    ServerLog& m_log;
    ServerStats m_stats;
    Moderation m_moderation{m_log};
    LobbyRules m_rules;
    std::array<std::unique_ptr<Connection>, limits::kClientNumberEnd> m_clients;
    std::vector<std::pair<std::uint16_t, std::string>> m_drops;
    std::vector<std::uint16_t> m_writable;
    std::vector<Closing> m_closing;
    std::array<bool, limits::kClientNumberEnd> m_marked{};
    std::map<std::string, RequestBudget> m_connects; // per address
    Clock::time_point m_now{};
    Clock::time_point m_nextPing{};
    bool m_shuttingDown = false;
    bool m_deferredFlush = false;
};
