// morvex-server: a lobby server for the morvex client.
#include "EpollServer.h"
#include "LobbyServer.h"
#include "ServerLog.h"
#include "ServerOptions.h"

#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // --name comes in the user's locale.
    std::setlocale(LC_CTYPE, "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = ParseServerOptions(args);
    if (!parsed.run) {
        std::fputs(parsed.message.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
        if (parsed.exitStatus != 0)
            std::fputc('\n', stderr);
        return parsed.exitStatus;
    }
    const ServerOptions& options = parsed.options;
    ServerLog log;
    if (!options.logFile.empty() && !log.OpenFile(options.logFile, options.logBytes)) {
        std::fprintf(stderr, "morvex-server: cannot open log file %s\n", options.logFile.c_str());
        return 1;
    }
    LobbyServer lobby(options, log);
    EpollServer server(lobby, log);
    std::string error;
    if (!server.Listen(options.listenAddress, options.port, error)) {
        log.Line("%s", error.c_str());
        if (!options.logFile.empty())
            std::fprintf(stderr, "morvex-server: %s\n", error.c_str());
        return 1;
    }
    if (!options.portFile.empty()) {
        // Written whole under another name first, so a reader never sees half a number.
        const std::string temporary = options.portFile + ".tmp";
        std::ofstream(temporary) << server.Port() << '\n';
        if (std::rename(temporary.c_str(), options.portFile.c_str()) != 0) {
            std::fprintf(stderr, "morvex-server: cannot write %s\n", options.portFile.c_str());
            return 1;
        }
    }
    // The same files and command line as at the start, read again.
    server.OnHangUp([&] {
        const ParsedOptions fresh = ParseServerOptions(args);
        if (fresh.run)
            lobby.Reload(fresh.options);
        else // the message as the command line shows it, without the program's name
            log.Line("configuration not reloaded: %s",
                     fresh.message.substr(fresh.message.find(": ") + 2).c_str());
    });
    log.Line("morvex-server ready, default channel \"%s\"", LogText(options.channelName).c_str());
    server.Run();
    return 0;
}
