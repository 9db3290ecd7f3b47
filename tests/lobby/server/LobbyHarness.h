#pragma once

#include "LobbyServer.h"
#include "net/BundleReceiver.h"
#include "net/Packets.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Drives LobbyServer without sockets: peers are client numbers, packets go
// in as bundles, and what the server sends comes back as one line per
// packet ("Join 2 bob", "Denied 11"), so tests compare readable sequences.
class LobbyHarness {
public:
    explicit LobbyHarness(ServerOptions options = {});

    std::uint16_t Connect(const std::string& address = "10.0.0.1");
    // Connects, identifies and drops what the server sent so far.
    std::uint16_t Login(const std::string& name, const std::string& address = "10.0.0.1");

    void Send(std::uint16_t client, const CPacket& packet);
    void SendRaw(std::uint16_t client, const std::vector<std::uint8_t>& bytes);
    void Advance(std::chrono::milliseconds step);
    // What the server sent to `client` since the last call, one line per packet.
    std::vector<std::string> Take(std::uint16_t client);
    // Bundles (count bytes) sent since the last call, without reading them.
    std::vector<std::uint8_t> TakeBytes(std::uint16_t client);
    void DrainAll();

    bool IsClosed(std::uint16_t client) const { return m_closed.count(client) > 0; }
    bool Logged(const std::string& part) const;

    ServerOptions options;
    std::vector<std::string> lines;
    ServerLog log;
    LobbyServer lobby;
    LobbyServer::Clock::time_point now;

private:
    void Collect();
    std::set<std::uint16_t> m_closed;
    std::map<std::uint16_t, std::vector<std::uint8_t>> m_lastBytes;
};

// One packet as a line: the class name without "CPacket" and its fields.
std::string Describe(const CPacket& packet);
std::vector<std::string> DescribeStream(const std::vector<std::uint8_t>& bytes);
