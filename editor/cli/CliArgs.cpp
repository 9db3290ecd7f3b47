#include "CliArgs.h"

#include <algorithm>

namespace {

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
        } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            if (!TakesValue(arg)) {
                args.switches.push_back(arg);
                continue;
            }
            if (i + 1 >= argc) {
                args.error = arg + " needs a value";
                return args;
            }
            if (arg == "--data")
                args.data = argv[++i];
            else
                args.values[arg] = argv[++i];
        } else if (args.command.empty()) {
            args.command = arg;
        } else {
            args.files.push_back(arg);
        }
    }
    return args;
}
