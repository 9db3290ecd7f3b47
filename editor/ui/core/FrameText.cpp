/*
 * Builds the frame's texts: the window title, Qt file filters from the string table's
 * bar-separated form, the rule-break message and joined name lists. It also finds the data
 * folder's help page. Each function is pure apart from the file check in FindHelpFile.
 */
#include "FrameText.h"

#include <vector>

std::string ComposeTitle(std::string_view top, std::string_view mapName) {
    std::string title(top);
    title += " - [";
    title += mapName;
    title += "]";
    return title;
}

std::string QtFileFilter(std::string_view filter) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The "<=" also collects the empty part after a final bar. "A|*.a||" splits into "A", "*.a",
    // "" and "".
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        const size_t end = bar == std::string_view::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::string out;
    // Parts are read in pairs of description and patterns; an odd description left at the end is
    // ignored.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break; // the closing "||"
        std::string patterns(parts[i + 1]);
        // Qt separates patterns by spaces, so "*.gmf;*.tsd" becomes "*.gmf *.tsd".
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        std::string entry(parts[i]);
        // Patterns are appended only when the exact "(patterns)" is not already in the
        // description.
        if (entry.find("(" + patterns + ")") == std::string::npos)
            entry += " (" + patterns + ")";
        if (!out.empty())
            out += ";;";
        out += entry;
    }
    return out;
}

std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& dataFolder) {
    std::error_code error;
    // "editor.html" is tried first. A file-system error counts as absent instead of throwing.
    for (const char* name : {"editor.html", "editor.hlp"}) {
        const std::filesystem::path file = dataFolder / name;
        if (std::filesystem::is_regular_file(file, error))
            return file;
    }
    return std::nullopt;
}

std::string BrokenRulesText(std::string_view notDone, const std::vector<std::string>& broken) {
    // A map can break many rules at once; a box with more lines would not
    // fit the screen.
    constexpr std::size_t kShownLines = 10;
    std::string text =
        "Die Karte verletzt Regeln des Editors und wird nicht " + std::string(notDone) + ":\n";
    // Example: 13 broken rules give ten lines, then "… und 3 weitere".
    for (std::size_t i = 0; i < broken.size() && i < kShownLines; ++i)
        text += "\n" + broken[i];
    if (broken.size() > kShownLines)
        text += "\n… und " + std::to_string(broken.size() - kShownLines) + " weitere";
    return text;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}
