/*
 * Turns the lobby's command line for the demo game into DemoArguments. It matches "/key:" prefixes
 * without regard to letter case and keeps every argument unchanged in `all` for display.
 */
#include "DemoArguments.h"

#include <cstdlib>
#include <string_view>

namespace {

// The value of "/key:value" when `argument` has that key (any letter case).
bool Value(std::string_view argument, std::string_view key, std::string& value) {
    if (argument.size() < key.size())
        return false;
    // Only the argument is lowercased, so each key passed in must already be lowercase.
    for (std::size_t i = 0; i < key.size(); ++i) {
        char c = argument[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != key[i])
            return false;
    }
    value = argument.substr(key.size());
    return true;
}

} // namespace

DemoArguments DemoArguments::Parse(const std::vector<std::string>& arguments) {
    DemoArguments result;
    result.all = arguments;
    std::string value;
    for (const std::string& argument : arguments) {
        // "/server" counts only with nothing after it. A later argument replaces an earlier one
        // with the same key, arguments with unknown keys are kept only in `all`, and a players
        // value that is not a number reads as 0.
        if (Value(argument, "/server", value) && value.empty())
            result.role = Role::Host;
        else if (Value(argument, "/name:", value))
            result.name = value;
        else if (Value(argument, "/password:", value))
            result.password = value;
        else if (Value(argument, "/players:", value))
            result.players = std::atoi(value.c_str());
        else if (Value(argument, "/host:", value))
            result.host = value;
    }
    return result;
}

std::string DemoArguments::startText() const {
    return "/join /host:127.0.0.1";
}
