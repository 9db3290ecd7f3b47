#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The game's command lines: "folder+executable", one blank, the arguments.
namespace gamecommandline {

// The host arguments' template; "<M>", "<I>", "<N>", "<GN>", "<P>" and "<'>"
// stand for the texts below.
inline constexpr const char* kHostTemplate = "/server /name:\"<N>\" /password:\"<P>\" /players:<M>";

struct HostValues {
    std::uint16_t maxPlayers = 0;
    std::string userName;
    std::string gameName;
    std::string password;
};

// One left-to-right pass: inserted text is never scanned again.
std::string ExpandHostTemplate(const std::string& templ, const HostValues& values);

// The host command line; none when an inserted text holds a double quote or
// ends in a backslash, either of which would end its quoted argument
// elsewhere and let the text add arguments of its own.
std::optional<std::string> HostCommandLine(const std::string& folder, const std::string& executable,
                                           const HostValues& values);
// The joining client's command line: the room's start text as it stands and
// the password argument (always present); none when the password holds a
// double quote or ends in a backslash.
std::optional<std::string> ClientCommandLine(const std::string& folder,
                                             const std::string& executable,
                                             const std::string& startText,
                                             const std::string& password);

} // namespace gamecommandline
