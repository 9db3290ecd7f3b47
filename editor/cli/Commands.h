// The commands of tessaro-cli. Each answers the exit status: 0 success,
// 1 bad input, a refusal or a failed operation, 2 wrong usage.
#pragma once

#include "CliArgs.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CTessaroDoc;
class DataFolder;
class StderrPrompter;

enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct CommandContext {
    const CliArgs& args;
    DataFolder& data;
    StderrPrompter& prompter;
    // File names on the command line are relative to where the tool started.
    std::filesystem::path startDir;

    std::filesystem::path File(std::size_t index) const;
};

// The help text of a command ("" for the whole tool); nullptr when unknown.
const char* CommandHelp(std::string_view command);
// How many file names a command takes; -1 when the command is unknown.
int CommandFileCount(std::string_view command);

int RunCommand(const CommandContext& context);

// One line on standard error; the exit status of a failed operation or of
// wrong usage.
int Fail(const std::string& line);
int Usage(const std::string& line);

// Loads a map by its extension (.tsd: open, .gmf: import); an empty answer
// means loaded, otherwise the one line that says why not. Things the file
// breaks that the model had to repair on the way in go to `notes`.
std::string LoadMap(CTessaroDoc& doc, const std::filesystem::path& file,
                    std::vector<std::string>& notes);
// Writes a command's output file `index`: through the safe writer, or to
// standard output for "-"; the exit status, with the reason on failure.
int WriteOutput(const CommandContext& c, std::size_t index, std::span<const std::uint8_t> bytes);
// Wrong usage when the command cannot write the kind of file its output
// names; empty when it can.
std::string CheckOutput(const CliArgs& args);

// LoadMap for a command: the reason on standard error and kExitFailed when
// the map cannot be loaded, the notes as warnings; kExitOk when loaded.
int OpenMap(CTessaroDoc& doc, const std::filesystem::path& file);
