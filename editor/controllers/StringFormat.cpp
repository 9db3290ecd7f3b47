/*
 * Expands string-table texts against a short list of int or string arguments, turning an argument
 * into text only when a conversion uses it.
 */
#include "StringFormat.h"

#include <vector>

namespace {

std::string AsText(const FormatArgument& argument) {
    if (const int* number = std::get_if<int>(&argument))
        return std::to_string(*number);
    return std::string(std::get<std::string_view>(argument));
}

} // namespace

std::string FormatText(std::string_view format, std::initializer_list<FormatArgument> arguments) {
    const std::vector<FormatArgument> args(arguments);
    std::size_t next = 0;
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // At the last character, c is '\0', so a trailing lone '%' is copied as it stands.
        // Example: "%d of %d" with the single argument 3 gives "3 of %d".
        const char c = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && c == '%') {
            out += '%';
            ++i;
        } else if (format[i] == '%' && (c == 's' || c == 'd' || c == 'i') && next < args.size()) {
            out += AsText(args[next++]);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
