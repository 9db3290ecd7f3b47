/*
 * Adapts the editor's Prompter to a terminal. Each message becomes one UTF-8 line on standard
 * error, prefixed with the tool's name. Every yes/no question is answered yes without printing
 * anything. Messages are counted, including those with no text.
 */
#include "StderrPrompter.h"

#include "CodePage.h"
#include "EditorStrings.h"

#include <cstdio>
#include <string>

namespace {

// Message texts may hold line breaks ("text\n\nmore"); one line reads better
// on a terminal and in logs.
std::string OneLine(std::string_view text) {
    // A CR is dropped, and each LF becomes one space unless the output is still empty or already
    // ends in a space. For example, "a\r\n\r\nb" gives "a b".
    std::string line = CodePageToUtf8(text, static_cast<unsigned>(g_CodePageApp));
    std::string out;
    for (char c : line) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

void StderrPrompter::Message(std::string_view text, std::string_view caption, Icon) {
    ++m_messages;
    const std::string body = OneLine(text);
    const std::string title = OneLine(caption);
    // An empty text together with an empty caption means the string table had no entry for the
    // message; a fixed line still reports the refusal.
    if (body.empty() && title.empty()) {
        std::fputs("tessaro-cli: refused (the string table has no text for this message)\n",
                   stderr);
        return;
    }
    std::fprintf(stderr, "tessaro-cli: %s%s%s\n", title.c_str(), title.empty() ? "" : ": ",
                 body.c_str());
}

bool StderrPrompter::AskYesNo(std::string_view, std::string_view, Icon) {
    return true;
}
