#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The state of the game the player runs or joins, shared by the session
// logic, the launcher and the shell. Only the main thread touches it: the
// watch on the game process posts the game's end to the main thread.
struct GameLaunchState {
    // A game counts as running exactly while this is set; new launches are
    // refused meanwhile (menus and dialogs test it).
    bool gameRunning = false;
    // Set after a launch; cleared when the game ends or the user activates
    // the lobby window. While set, game messages are acted on at once.
    bool gameMode = false;
    std::int32_t launchedType = -1;        // game type of the launched game, -1: none
    std::int32_t gameRoom = -1;            // room of that game, -1: none
    std::string gameInfo;                  // the text the game last sent with "INFO"
    std::vector<std::string> commandQueue; // game messages waiting for the next tick
};
