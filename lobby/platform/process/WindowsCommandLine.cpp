/*
 * Implements the C-runtime splitting rules in one left-to-right pass. The state is the current
 * text, whether an argument has begun and whether a quote is open.
 */
#include "platform/process/WindowsCommandLine.h"

namespace platform {

std::vector<std::string> SplitWindowsArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        // This is set before the quote check, so "" alone yields one empty argument.
        inArgument = true;
        if (c == '\\') {
            std::size_t end = text.find_first_not_of('\\', i);
            if (end == std::string_view::npos)
                end = text.size();
            std::size_t count = end - i;
            // Backslashes are special only before a quote: three backslashes and a quote give one
            // backslash and a literal quote, so a\\\"b becomes a\"b.
            if (end < text.size() && text[end] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++end;
                }
            } else {
                current.append(count, '\\');
            }
            i = end;
            continue;
        }
        if (c == '"') {
            // Inside quotes, "" gives one literal quote and the quote stays open.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        current += c;
        ++i;
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

} // namespace platform
