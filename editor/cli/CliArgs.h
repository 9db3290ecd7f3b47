// The command line of tessaro-cli: one command, its flags and file names,
// and --data DIR before or after the command name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CliArgs {
    std::string command;             // empty when none was given
    std::optional<std::string> data; // --data DIR
    bool help = false;
    bool version = false;
    std::vector<std::string> files;            // the command's file names, in order
    std::map<std::string, std::string> values; // --towns N, --seed S
    std::vector<std::string> switches;         // --random
    std::string error;                         // wrong usage, when not empty

    bool Has(const std::string& flag) const;
};

// Flags that take a value (as "--flag VALUE" or "--flag=VALUE"); every other
// "--name" is a switch. A lone "-" is a file name: standard output.
CliArgs ParseCliArgs(int argc, char** argv);

// A whole decimal number, optionally with "-"; nullopt for anything else.
std::optional<long> ParseNumber(std::string_view text);
