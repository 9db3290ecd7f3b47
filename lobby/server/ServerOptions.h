#pragma once

#include "ServerLimits.h"
#include "net/Limits.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Everything an operator can set on the command line, with the defaults a
// small public lobby needs. The limits protect the server from one client
// eating memory or drowning the others.
struct ServerOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = limits::kDefaultPort;
    std::string channelName = "Lobby";
    std::string portFile;                       // when set, the bound port is written there
    std::string logFile;                        // empty: log lines go to standard error
    std::uint32_t logBytes = 16u * 1024 * 1024; // size of the log file before it is rotated
    // The operator's command socket (owner only) and the file that keeps the
    // bans; empty: under the service's runtime and state folders when it has
    // them (ServiceFolders), otherwise none.
    std::string adminSocket;
    std::string banFile;
    std::string motd;           // shown to each player after login, in the lobby's code page
    std::string metricsAddress; // empty: no metrics endpoint
    std::uint16_t metricsPort = 0;

    std::uint32_t maxOutputBytes = 512 * 1024; // unsent output per client
    std::uint32_t chatLines = 5;               // chat lines a client may send per second...
    std::uint32_t chatBurst = 10;              // ...with this many in a burst
    std::uint32_t maxPerAddress = 32;          // connections from one address
    std::uint32_t identifySeconds = 10;        // time to send CPacketID
    std::uint32_t pingSeconds = 30;            // interval of pings
    std::uint32_t presenceSeconds = 120;       // interval of presence checks (kClientPresenceCheck)
    std::uint32_t presenceTimeoutSeconds = 30; // time to answer a presence check
    std::uint32_t maxRooms = kMaxRoomKeys;     // rooms at once, the default channel included
    // Requests that every client hears of: away changes, opening, entering
    // and leaving rooms, game starts. A person clicks a few times a second
    // at most; the burst covers a quick series of clicks.
    std::uint32_t changeRate = 2;
    std::uint32_t changeBurst = 10;
    // Actions of a game, heard by its room: a burst when the game starts.
    std::uint32_t actionRate = 10;
    std::uint32_t actionBurst = 50;
    // New connections from one address: everyone behind it may log in at
    // once, but a client that is dropped and comes straight back costs every
    // other client its arrival and departure, so the rest is paced.
    std::uint32_t connectRate = 1;
    std::uint32_t connectBurst = 32;
};

// Result of reading the command line and the configuration files it names
// (--config): run, or leave at once with a status (0 after --help or
// --version, 1 when a file cannot be read, 2 after wrong usage or a bad
// line) and a text for stdout or stderr. Every option takes its value as
// "--opt value" or "--opt=value"; --name is converted from the user's locale
// to the lobby's code page. The files are read first, in order, so the
// command line wins over them.
struct ParsedOptions {
    bool run = false;
    int exitStatus = 0;
    std::string message;
    ServerOptions options;
};

ParsedOptions ParseServerOptions(const std::vector<std::string>& args);

// Sets `options` from the text of a configuration file: "KEY = VALUE" lines
// (KEY an option's name without "--"), comments from a leading '#', blank
// lines; the file is UTF-8. Empty, or "FILE:LINE: what is wrong" at the
// first bad line, after which `options` holds the lines before it.
std::string ReadServerConfig(std::string_view text, const std::string& file,
                             ServerOptions& options);
// Fills the admin socket and ban file left empty from the folders a service
// manager gives (RUNTIME_DIRECTORY, STATE_DIRECTORY).
void ServiceFolders(ServerOptions& options);
// Where `morvex-server ctl` finds the socket without --admin-socket.
std::string DefaultAdminSocket();
std::string ServerHelpText();
const char* ServerVersionText();
