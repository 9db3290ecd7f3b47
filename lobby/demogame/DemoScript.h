#pragma once

#include "DemoArguments.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The demo game's scripted face, for tests and demonstrations without a
// display. The script comes from MORVEX_DEMO_SCRIPT (the command line is
// the game's): steps separated by ";", each one of
//   info            INFO with the start text a client joins with
//   max             MAX with the number of players of the command line
//   strt            STRT: the game has started
//   act[:N]         ACT with N, or with the next number of players
//   quit            QUIT: the game is over
//   send:TEXT       TEXT as an 8-bit message
//   wide:TEXT       TEXT as a UTF-16 message
//   wait:MS         a pause
//   waitfile:PATH   waits (at most a minute) until the file exists
//   exit:N          ends the script; the game exits with N
// MORVEX_DEMO_DELAY adds a pause of that many milliseconds between steps.
class DemoScript {
public:
    struct Step {
        std::string verb;
        std::string value;
    };
    // What the steps do to the world, so tests can run a script without it.
    struct World {
        // One message as it goes to the lobby; false when it could not.
        std::function<bool(const std::vector<unsigned char>& bytes)> send;
        std::function<void(int milliseconds)> sleep;
        std::function<bool(const std::string& path)> fileExists;
    };

    // None when a step is unknown; `error` names it.
    static std::optional<DemoScript> Parse(std::string_view text, std::string& error);

    // The host's usual report when no script is given.
    static DemoScript DefaultFor(const DemoArguments& arguments);

    // Runs the steps; answers the exit status: 0, an "exit:" step's value,
    // or 1 when a message could not be sent.
    int Run(const DemoArguments& arguments, const World& world, int delayMs = 0) const;

    const std::vector<Step>& steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
};

// The bytes of the demo game's messages, as a game puts them in a
// copy-data block.
std::vector<unsigned char> Narrow(std::string_view text); // with its zero byte
std::vector<unsigned char> Wide(std::string_view text);   // UTF-16LE, with its zero
