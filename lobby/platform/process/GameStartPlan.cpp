/*
 * Turns a launch request into the exact process to spawn, with no shell involved. PlanGameStart
 * rejects an empty executable, sends .exe files to PlanWindows and everything else to PlanNative.
 * A native plan runs folder + executable directly, with arguments split from the command line by
 * Windows rules. A Windows plan runs the Wine program on the relay and hands it the game's
 * program, command line and directory as hex-encoded environment variables.
 * WineSetup::FromEnvironment finds Wine on PATH and the relay beside the lobby or in its installed
 * tree.
 */
#include "platform/process/GameStartPlan.h"

#include "platform/process/RelayVariables.h"
#include "platform/process/WindowsCommandLine.h"
#include "platform/wine/WinePrefix.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

// Two lowercase digits per byte, high nibble first: "A" (0x41) gives "41".
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

// Only text is lowered, so end must be written in lower case: "GAME.EXE" matches ".exe".
bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    text.remove_prefix(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != end[i])
            return false;
    }
    return true;
}

// The text after the program in a command line: after "folder + executable"
// when the line begins so (a folder may hold blanks), else after the first
// word as Windows takes a program name (quoted, or up to a blank).
std::string_view ArgumentsOf(std::string_view line, std::string_view program) {
    // An exact prefix match keeps blanks inside the folder: C:\My Games\g.exe -w with that program
    // gives " -w".
    if (line.substr(0, program.size()) == program)
        return line.substr(program.size());
    std::size_t end;
    if (!line.empty() && line[0] == '"') {
        end = line.find('"', 1);
        // An unclosed quote makes the whole line the program name, which leaves no arguments.
        end = end == std::string_view::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(" \t");
        if (end == std::string_view::npos)
            end = line.size();
    }
    // The view points into line, which must outlive it; the leading blank stays and the splitter
    // skips it.
    return line.substr(end);
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path result = std::filesystem::absolute(path, error);
    // On failure the path comes back as given. Otherwise . and .. parts are removed lexically
    // without following links, so /opt/x/bin/../lib becomes /opt/x/lib.
    return error ? path : result.lexically_normal();
}

std::filesystem::path FindOnPath(const std::string& name) {
    // A name containing a slash is treated as a path, not searched for on PATH.
    if (name.find('/') != std::string::npos)
        return Absolute(name);
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to a fixed list. Empty entries are skipped, and an empty result
    // means nothing was found.
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        std::size_t end = dirs.find(':');
        std::string_view dir = dirs.substr(0, end);
        dirs = end == std::string_view::npos ? std::string_view() : dirs.substr(end + 1);
        if (dir.empty())
            continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        // The first directory holding a file this process may execute wins.
        if (::access(candidate.c_str(), X_OK) == 0)
            return Absolute(candidate);
    }
    return {};
}

// A Unix folder seen from inside Wine: through the drive that maps "/".
std::string WindowsPathOfUnix(std::string_view path) {
    std::string out = "Z:";
    for (char c : path)
        out += c == '/' ? '\\' : c;
    return out;
}

std::optional<GameStartPlan> PlanNative(const GameStartRequest& request) {
    GameStartPlan plan;
    // The folder is stored with its trailing separator, so plain concatenation gives the file:
    // /opt/g/ + run is /opt/g/run, started in /opt/g.
    plan.program = Absolute(request.folder + request.executable);
    plan.workingDir = Absolute(FolderWithoutSeparator(request.folder));
    // argv[0] is the absolute program path, not the name written in the command line.
    plan.arguments.push_back(plan.program.string());
    for (std::string& argument : SplitWindowsArguments(
             ArgumentsOf(request.commandLine, request.folder + request.executable)))
        plan.arguments.push_back(std::move(argument));
    plan.environment = request.environment;
    return plan;
}

std::optional<GameStartPlan> PlanWindows(const GameStartRequest& request, const WineSetup& wine,
                                         std::string& error) {
    if (wine.wine.empty()) {
        error = "no Wine program (set WINE or put wine on the PATH)";
        return std::nullopt;
    }
    std::error_code fileError;
    if (!std::filesystem::is_regular_file(wine.relay, fileError)) {
        error = "the Wine relay " + wine.relay.string() + " is missing";
        return std::nullopt;
    }
    std::string directory = FolderWithoutSeparator(request.folder);
    std::string program = request.folder + request.executable;
    GameStartPlan plan;
    // A Unix folder needs no prefix drive: the game runs there, and the relay gets the Z: forms of
    // both folder and program.
    if (!directory.empty() && directory[0] == '/') {
        plan.workingDir = directory;
        directory = WindowsPathOfUnix(directory);
        program = WindowsPathOfUnix(program);
    } else {
        // A Windows folder must map to an existing Unix folder through the prefix's drives, while
        // the program keeps its Windows form.
        auto unixDir = WinePrefix(wine.prefix).toUnixPath(directory);
        if (!unixDir || !std::filesystem::is_directory(*unixDir, fileError)) {
            error = "the folder " + directory + " is not on a drive of " + wine.prefix.string();
            return std::nullopt;
        }
        plan.workingDir = *unixDir;
    }
    plan.program = wine.wine;
    // Wine runs the relay; the game reaches the relay only through the variables below.
    plan.arguments = {wine.wine.string(), wine.relay.string()};
    plan.environment = request.environment;
    // These are appended after the request's variables, and ChildEnvironment applies later entries
    // over earlier ones, so these values win over same-named ones from the request.
    plan.environment.emplace_back("WINEPREFIX", wine.prefix.string());
    plan.environment.emplace_back(relay::kProgramVariable, Hex(program));
    plan.environment.emplace_back(relay::kCommandLineVariable, Hex(request.commandLine));
    plan.environment.emplace_back(relay::kDirectoryVariable, Hex(directory));
    return plan;
}

} // namespace

WineSetup WineSetup::FromEnvironment(const std::filesystem::path& programDir) {
    WineSetup setup;
    setup.prefix = WinePrefix::defaultLocation();
    const char* wine = std::getenv("WINE");
    // An empty WINE counts as unset; when no wine is found, FindOnPath returns an empty path.
    setup.wine = FindOnPath(wine && *wine ? wine : "wine");
    // Installed, the programs are in bin/ and the relay in lib/morvex/.
    std::error_code error;
    const std::filesystem::path installed = programDir / ".." / "lib" / "morvex" / kRelayFileName;
    const bool beside = std::filesystem::exists(programDir / kRelayFileName, error);
    // A relay beside the program wins. The installed one is used only when it exists; when neither
    // exists, the beside path is kept, so PlanWindows reports it missing.
    setup.relay = Absolute(!beside && std::filesystem::exists(installed, error)
                               ? installed
                               : programDir / kRelayFileName);
    return setup;
}

bool IsWindowsProgram(std::string_view executable) {
    return EndsWithNoCase(executable, ".exe");
}

std::string FolderWithoutSeparator(std::string_view folder) {
    std::string result(folder);
    bool root = result == "/" || (result.size() == 3 && result[1] == ':');
    if (!root && !result.empty() && (result.back() == '\\' || result.back() == '/'))
        result.pop_back();
    return result;
}

std::optional<GameStartPlan> PlanGameStart(const GameStartRequest& request, const WineSetup& wine,
                                           std::string& error) {
    if (request.executable.empty()) {
        error = "no executable";
        return std::nullopt;
    }
    if (IsWindowsProgram(request.executable))
        return PlanWindows(request, wine, error);
    return PlanNative(request);
}

} // namespace platform
