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
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        const size_t end = bar == std::string_view::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break; // the closing "||"
        std::string patterns(parts[i + 1]);
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        std::string entry(parts[i]);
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
    for (const char* name : {"editor.html", "editor.hlp"}) {
        const std::filesystem::path file = dataFolder / name;
        if (std::filesystem::is_regular_file(file, error))
            return file;
    }
    return std::nullopt;
}
