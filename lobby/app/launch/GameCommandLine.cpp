#include "app/launch/GameCommandLine.h"

#include <array>
#include <utility>

namespace gamecommandline {

namespace {

// A text that is put between double quotes must not end the quoted
// argument early: a quote would, and so would a backslash at its end (a
// backslash before a quote escapes it by the Windows rules).
bool QuotedSafe(const std::string& text) {
    return text.find('"') == std::string::npos && (text.empty() || text.back() != '\\');
}

} // namespace

std::string ExpandHostTemplate(const std::string& templ, const HostValues& values) {
    const std::array<std::pair<const char*, std::string>, 6> places{{
        {"<M>", std::to_string(values.maxPlayers)},
        {"<I>", "_Host-IP_"},
        {"<N>", values.userName},
        {"<GN>", values.gameName},
        {"<P>", values.password},
        {"<'>", "\""},
    }};
    std::string out;
    std::size_t i = 0;
    while (i < templ.size()) {
        bool replaced = false;
        for (const auto& [place, value] : places) {
            if (templ.compare(i, std::char_traits<char>::length(place), place) == 0) {
                out += value;
                i += std::char_traits<char>::length(place);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += templ[i++];
    }
    return out;
}

std::optional<std::string> HostCommandLine(const std::string& folder, const std::string& executable,
                                           const HostValues& values) {
    if (!QuotedSafe(values.userName) || !QuotedSafe(values.gameName) ||
        !QuotedSafe(values.password))
        return std::nullopt;
    return folder + executable + " " + ExpandHostTemplate(kHostTemplate, values);
}

std::optional<std::string> ClientCommandLine(const std::string& folder,
                                             const std::string& executable,
                                             const std::string& startText,
                                             const std::string& password) {
    if (!QuotedSafe(password))
        return std::nullopt;
    return folder + executable + " " + startText + " /password:\"" + password + "\"";
}

} // namespace gamecommandline
