#pragma once

#include "TempDir.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// One Wine prefix and one X server, made once for a whole test or benchmark
// run: making a prefix takes long. Sets WINEPREFIX, DISPLAY and the
// variables that keep Wine quiet and free of installer prompts (no .NET or
// HTML support, no debug output) in this process's environment, so every
// Wine started afterwards uses them. Going away ends the prefix's
// wineserver and the X server and removes the prefix.
class WineWorld {
public:
    // Whether wine, wineserver and Xvfb are there.
    static bool Available();

    WineWorld() = default;
    ~WineWorld();
    WineWorld(const WineWorld&) = delete;
    WineWorld& operator=(const WineWorld&) = delete;

    // Starts Xvfb on a display it picks and makes the prefix.
    bool start(std::string& error);
    // Keeps the prefix's wineserver running until the end, so every later
    // Wine start finds it there (as on a machine where Wine is in use).
    bool keepServer();
    std::filesystem::path prefix() const { return m_dir / "prefix"; }

    // Runs a program found on the PATH to its end (in this process's
    // environment, so in the prefix once started); answers its wait status,
    // -1 when it could not be started.
    static int RunToEnd(std::vector<std::string> arguments);

private:
    bool startX(std::string& error);

    testsupport::TempDir m_dir;
    pid_t m_xserver = -1;
};
