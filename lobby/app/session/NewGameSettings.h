#pragma once

#include <cstdint>
#include <string>

// What the new game dialog chose, kept for the host launch and for the room
// the game asks for with "STRT".
struct NewGameSettings {
    std::uint8_t type = 0;        // the game type (the games file's id)
    std::uint16_t maxPlayers = 0; // 0 when the game type has no limit
    std::string name;
    std::string password; // empty when the password box was not ticked
};
