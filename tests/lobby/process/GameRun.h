#pragma once

#include "platform/PollDriver.h"
#include "platform/process/GameProcess.h"

#include <atomic>
#include <chrono>
#include <string>

// Runs a planned game to its end while the poll driver serves the feedback
// channel, then takes what was still on its way. Answers the wait status,
// -1 when the game could not start (reason in `error`), -2 when it did not
// end within `limit` (it is then killed).
inline int RunGameToEnd(const platform::GameStartPlan& plan, platform::PollDriver& driver,
                        std::chrono::seconds limit, std::string& error) {
    std::atomic<bool> ended = false;
    std::atomic<int> status = -1;
    platform::GameProcess game;
    if (!game.Start(
            plan, [&](int s) { status = s, ended = true; }, error))
        return -1;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended && std::chrono::steady_clock::now() < deadline)
        driver.RunOnce(50);
    while (driver.RunOnce(100) > 0) {
    }
    game.Terminate();
    game.Join();
    return ended ? status.load() : -2;
}
