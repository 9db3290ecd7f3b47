// tessaro-cli: the map editor's core on the command line.
#include "CliArgs.h"
#include "Commands.h"
#include "DataFolder.h"
#include "StderrPrompter.h"

#include <cstdio>
#include <string>

namespace {

// Flags each command accepts besides --data and --help.
bool FlagAllowed(const std::string& command, const std::string& flag) {
    // Each command's extra flags. Any command not listed here accepts no flags besides --data and
    // --help.
    if (command == "new")
        return flag == "--towns" || flag == "--seed" || flag == "--random";
    if (command == "render")
        return flag == "--size" || flag == "--scroll" || flag == "--hover" || flag == "--pick";
    if (command == "town-picture")
        return flag == "--size";
    return false;
}

std::string CheckUsage(const CliArgs& args) {
    // A parse error is reported ahead of every other check.
    if (!args.error.empty())
        return args.error;
    if (args.command.empty())
        return "no command given";
    const int files = CommandFileCount(args.command);
    if (files < 0)
        return "unknown command \"" + args.command + "\"";
    // Flags with values and bare switches are checked against the same list.
    for (const auto& [flag, value] : args.values)
        if (!FlagAllowed(args.command, flag))
            return args.command + ": unknown option " + flag;
    for (const std::string& flag : args.switches)
        if (!FlagAllowed(args.command, flag))
            return args.command + ": unknown option " + flag;
    // The count of file names must match exactly, and the message uses the singular only when one
    // name is expected.
    if (static_cast<int>(args.files.size()) != files)
        return args.command + ": expects " + std::to_string(files) +
               (files == 1 ? " file name" : " file names");
    return CheckOutput(args);
}

} // namespace

int main(int argc, char** argv) {
    const CliArgs args = ParseCliArgs(argc, argv);
    // --version and --help answer only when the command line parsed without error; otherwise the
    // usage check below reports the error.
    if (args.version && args.error.empty()) {
        std::printf("tessaro-cli %s\n", TX_VERSION);
        return kExitOk;
    }
    if (args.help && args.error.empty()) {
        // An unknown command has no help text, so it falls through to CheckUsage and is reported
        // as unknown. An empty command gets the whole tool's help.
        const char* help = CommandHelp(args.command);
        if (help) {
            std::fputs(help, stdout);
            return kExitOk;
        }
    }
    const std::string usage = CheckUsage(args);
    if (!usage.empty()) {
        std::fprintf(stderr, "tessaro-cli: %s (see tessaro-cli --help)\n", usage.c_str());
        return kExitUsage;
    }

    std::error_code error;
    // Taken before the data folder is opened, because Open may change the working directory. On
    // error the path is empty.
    const std::filesystem::path startDir = std::filesystem::current_path(error);
    DataFolder data;
    std::string reason;
    if (!data.Open(args.data, reason)) {
        std::fprintf(stderr, "tessaro-cli: %s\n", reason.c_str());
        return kExitFailed;
    }
    StderrPrompter prompter;
    // RunCommand's status becomes the process's exit status.
    return RunCommand(CommandContext{args, data, prompter, startDir});
}
