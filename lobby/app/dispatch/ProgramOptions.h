#pragma once

#include "net/Limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A server as the user names it: "host", "host:port", "[v6]" or "[v6]:port".
struct ServerAddress {
    std::string host;
    std::uint16_t port = limits::kDefaultPort;
    bool portGiven = false; // the text named the port
};

// false when the text is empty or its port is not a number from 1 to 65535.
// A bare IPv6 address (more than one ":") is a host without a port.
bool parseServerAddress(const std::string& text, ServerAddress& address);

// The command line of morvex: [--data DIR] [--server HOST[:PORT]], --help,
// --version; "--flag=value" is the same as "--flag value".
struct ProgramOptions {
    std::string dataDir;
    std::optional<ServerAddress> server;
    bool help = false;
    bool version = false;
    std::string error; // set when the command line is wrong (exit status 2)
};

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments);
std::string programUsage();
