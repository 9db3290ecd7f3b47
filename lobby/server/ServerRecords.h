#pragma once

#include "ClientOutput.h"
#include "RequestBudget.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One connection as the server keeps it; its number is its client number.
struct ServerClient {
    using Clock = std::chrono::steady_clock;
    enum class State { Identifying, Active };

    std::uint16_t number = 0;
    State state = State::Identifying;
    std::string address;
    std::string name;
    std::uint16_t channel = 0; // the channel the client is in
    std::uint16_t game = 0;    // the game room, 0 for none
    std::uint8_t away = 0;     // away group bits as announced (kClientAway, kClientPlaying)
    Clock::time_point connectedAt{};
    Clock::time_point nextPresenceCheck{};
    Clock::time_point presenceDeadline{};
    bool presencePending = false;
    Clock::time_point mutedUntil{}; // chat is refused until then
    RequestBudget chat;
    RequestBudget changes; // requests that everyone hears of
    RequestBudget actions; // game actions, heard by the room
    ClientOutput output;

    // The game information transfer this client is sending.
    std::uint32_t transferKind = 0;
    std::uint32_t transferLength = 0;
    bool transferRefused = false;
    std::vector<std::uint8_t> transfer;
};

// The character rule of client and room names: none below 32, so no name
// can break a line of a client's list or of the log.
bool HasControlCharacters(std::string_view name);

// A channel or game room.
struct ServerRoom {
    std::uint16_t number = 0;
    std::uint8_t type = 0; // 0: channel
    std::uint16_t maxPlayers = 0;
    std::uint16_t host = 0; // 0: the server's own room
    std::string name;
    std::string password;
    std::string parameter; // start parameter once the host sent its game information
    bool started = false;
    std::uint32_t confirmed = 0; // the last count of confirmed players of the game
    std::vector<std::uint16_t> players;
    std::vector<std::uint16_t> waiting;

    bool IsChannel() const { return type == 0; }
    bool IsFull() const { return maxPlayers != 0 && players.size() >= maxPlayers; }
    bool Empty() const { return players.empty() && waiting.empty(); }
    bool Has(std::uint16_t client) const;
    void Remove(std::uint16_t client);
};
