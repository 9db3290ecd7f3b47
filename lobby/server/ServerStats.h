#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

// Counters of a running server for its operator (the command socket's
// status, the metrics page). Only counted, never read by the lobby itself.
struct ServerStats {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::uint64_t packetsIn = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t packetsOut = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t chatLines = 0;
    std::uint64_t budgetDrops = 0;                    // requests and chat lines refused by a budget
    std::uint64_t pacingRefusals = 0;                 // connections refused for coming too fast
    std::map<std::string, std::uint64_t> disconnects; // by cause
    double lastStepSeconds = 0;                       // the transport's last round
    double stepSecondsTotal = 0;
    std::uint64_t steps = 0;
};
