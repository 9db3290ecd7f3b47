#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using EnvironmentList = std::vector<std::pair<std::string, std::string>>;

// What the launch knows about the game to start.
struct GameStartRequest {
    std::string folder;          // installation folder as stored: a Windows path or a Unix path
    std::string executable;      // the program file inside the folder
    std::string commandLine;     // the whole Windows command line, program first
    EnvironmentList environment; // added to (or replacing in) the lobby's environment
};

// Where Windows programs run: the Wine prefix, the Wine program and our relay.
struct WineSetup {
    std::filesystem::path prefix; // $WINEPREFIX, else ~/.wine
    std::filesystem::path wine;   // $WINE, else "wine" found on $PATH; empty when none
    std::filesystem::path relay;  // morvex-winrelay.exe (a Unix path)

    // The relay is looked for in `programDir` (the lobby's own folder), and
    // in an installed tree in `programDir`/../lib/morvex.
    static WineSetup FromEnvironment(const std::filesystem::path& programDir);
};

inline constexpr const char* kRelayFileName = "morvex-winrelay.exe";

// The process to create: never a shell. The program is always the
// installed game's (folder + executable), or for a ".exe" the Wine program
// running our relay, which starts the game with the exact command line.
struct GameStartPlan {
    std::filesystem::path program;      // absolute
    std::vector<std::string> arguments; // argv, the program's name first
    std::filesystem::path workingDir;
    EnvironmentList environment; // variables to set in the child besides the lobby's
};

// Whether the file is a Windows program (ends in ".exe", any letter case).
bool IsWindowsProgram(std::string_view executable);

// Builds the plan. A native game gets the text after "folder + executable"
// in the command line (or, if the line does not begin so, after its first
// argument) split by the Windows rules; its working directory is the folder
// (relative to the current directory when relative). A Windows game's folder
// is mapped to a Unix path through the prefix's drives. None, with `error`
// set, when the game cannot be started this way (no Wine, no relay, a
// folder outside the prefix's drives).
std::optional<GameStartPlan> PlanGameStart(const GameStartRequest& request, const WineSetup& wine,
                                           std::string& error);

// The installation folder without its one trailing separator ("\" or "/");
// a root folder keeps its separator.
std::string FolderWithoutSeparator(std::string_view folder);

} // namespace platform
