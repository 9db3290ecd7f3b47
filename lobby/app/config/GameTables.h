#pragma once

#include <cstdint>
#include <string>

// One block of "games.inf": a game type the lobby knows.
struct GameEntry {
    std::int32_t id = 0;         // also the type of an open game on the wire
    std::int32_t maxPlayers = 0; // 0: no limit
    std::string name;
    std::string executable; // relative to the installation folder
    std::string regBranch;  // "HKLM\..." or "HKCU\...": where the installer recorded it
    std::string regKey;     // the value under regBranch that holds the folder
    // Carried with the entry; launching builds its command lines without them.
    std::string windowName;
    std::string className;
    std::string hostParams;
    std::string clientParams;
};

// One "Game" block of "local.inf": an installation found on this computer.
struct InstalledGame {
    std::int32_t id = 0;
    std::string path; // the folder, ending in its separator
    std::string file; // the executable inside it
};
