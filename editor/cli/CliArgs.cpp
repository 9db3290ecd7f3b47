/*
 * Splits argv into the CliArgs fields in one pass from argv[1]. "--help", "-h" and "--version" set
 * their flags, and a "--name" either takes a value or is a switch. The first bare word becomes the
 * command and every later bare word a file name. Parsing stops at the first usage error and sets
 * error.
 */
#include "CliArgs.h"

#include <algorithm>
#include <charconv>

namespace {

// Only these flags take a value; any other "--name" is stored as a switch.
bool TakesValue(const std::string& flag) {
    return flag == "--data" || flag == "--towns" || flag == "--seed" || flag == "--size" ||
           flag == "--scroll" || flag == "--hover" || flag == "--pick";
}

} // namespace

bool CliArgs::Has(const std::string& flag) const {
    return std::find(switches.begin(), switches.end(), flag) != switches.end();
}

CliArgs ParseCliArgs(int argc, char** argv) {
    CliArgs args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--version") {
            args.version = true;
        } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            const auto equals = arg.find('=');
            const std::string flag = arg.substr(0, equals);
            if (!TakesValue(flag)) {
                if (equals != std::string::npos) {
                    args.error = flag + " takes no value";
                    return args;
                }
                args.switches.push_back(flag);
                continue;
            }
            // "--seed=" is accepted with an empty value; only a value-taking flag that is the last
            // argument and has no "=" is an error.
            if (equals == std::string::npos && i + 1 >= argc) {
                args.error = flag + " needs a value";
                return args;
            }
            const std::string value =
                equals != std::string::npos ? arg.substr(equals + 1) : argv[++i];
            if (flag == "--data")
                args.data = value;
            else
                args.values[flag] = value;
        } else if (args.command.empty()) {
            args.command = arg;
        } else {
            args.files.push_back(arg);
        }
    }
    return args;
}

// std::from_chars accepts a leading "-" but not "+" or spaces. "12x" fails because stop is not
// end, and overflow fails through result_out_of_range. Empty text is rejected explicitly.
std::optional<long> ParseNumber(std::string_view text) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}
