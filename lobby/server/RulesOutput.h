#pragma once

#include "ServerRecords.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class CPacket;

// What the lobby's rules need from the connections: find a client, reach
// one, everyone or each identified client, tell a client something, close a
// connection, and the time of the current call. The server implements it;
// the rules see nothing else of it, and an operator's commands go through
// the same calls.
class RulesOutput {
public:
    using Clock = std::chrono::steady_clock;

    virtual ServerClient* Client(std::uint16_t number) = 0;
    virtual void ForEachActive(const std::function<void(ServerClient&)>& visit) = 0;
    // Queues a packet; a client whose output passes its limit is dropped.
    virtual void Send(ServerClient& to, const CPacket& packet) = 0;
    // To every identified client.
    virtual void Broadcast(const CPacket& packet) = 0;
    // A server message.
    virtual void Tell(ServerClient& to, const char* text) = 0;
    // Closes a connection at the end of the current call, after what is
    // queued for it.
    virtual void Drop(std::uint16_t number, const std::string& why) = 0;
    virtual Clock::time_point Now() const = 0;

protected:
    ~RulesOutput() = default;
};
