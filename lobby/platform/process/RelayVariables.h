#pragma once

// How the lobby tells its Wine relay which game to start. The relay runs in
// Wine and starts the game with CreateProcess; it must hand the game its
// command line byte for byte, so the texts travel hex-encoded (two
// lowercase hexadecimal digits per byte), which no character set conversion
// on the way into Wine can alter.
namespace relay {

// The game's executable as a Windows path (installation folder + file).
inline constexpr const char* kProgramVariable = "MORVEX_RELAY_PROGRAM";
// The whole command line the game is to see.
inline constexpr const char* kCommandLineVariable = "MORVEX_RELAY_COMMAND_LINE";
// The game's working directory as a Windows path.
inline constexpr const char* kDirectoryVariable = "MORVEX_RELAY_DIRECTORY";

// The relay's window class and title: the lobby window's, which games look for.
inline constexpr const char* kLobbyWindowName = "Quillon Matcher";

} // namespace relay
