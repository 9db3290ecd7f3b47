// morvex-server: a lobby server for the morvex client.
#include "AdminClient.h"
#include "EpollServer.h"
#include "LobbyServer.h"
#include "ServerLog.h"
#include "ServerOptions.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#ifdef TX_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace {

// Tells the service manager (Type=notify) how the server is; nothing when
// it was not started by one.
void Notify(const char* state) {
#ifdef TX_HAVE_SYSTEMD
    sd_notify(0, state);
#else
    (void)state;
#endif
}

} // namespace

int main(int argc, char** argv) {
    // --name comes in the user's locale.
    std::setlocale(LC_CTYPE, "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "ctl")
        return RunAdminClient({args.begin() + 1, args.end()});
    const ParsedOptions parsed = ParseServerOptions(args);
    if (!parsed.run) {
        std::fputs(parsed.message.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
        if (parsed.exitStatus != 0)
            std::fputc('\n', stderr);
        return parsed.exitStatus;
    }
    ServerOptions options = parsed.options;
    ServiceFolders(options);
    ServerLog log;
    if (!options.logFile.empty() && !log.OpenFile(options.logFile, options.logBytes)) {
        // A configuration fault: starting again would not help. Under the
        // service unit only its logs directory is writable.
        std::fprintf(stderr,
                     "morvex-server: cannot open log file %s: %s (as a service, log to the "
                     "journal or into /var/log/morvex/)\n",
                     options.logFile.c_str(), std::strerror(errno));
        return 2;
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
    const auto reload = [&]() -> std::string {
        const ParsedOptions fresh = ParseServerOptions(args);
        if (fresh.run) {
            lobby.Reload(fresh.options);
            return {};
        }
        // the message as the command line shows it, without the program's name
        const std::string why = fresh.message.substr(fresh.message.find(": ") + 2);
        log.Line("configuration not reloaded: %s", why.c_str());
        return why;
    };
    server.OnHangUp([&] { reload(); });
    AdminCommands commands(lobby, log, reload);
    if ((!options.adminSocket.empty() &&
         !server.ServeAdmin(options.adminSocket, commands, error)) ||
        (!options.metricsAddress.empty() &&
         !server.ServeMetrics(options.metricsAddress, options.metricsPort, error))) {
        log.Line("%s", error.c_str());
        if (!options.logFile.empty())
            std::fprintf(stderr, "morvex-server: %s\n", error.c_str());
        return 1;
    }
    log.Line("morvex-server ready, default channel \"%s\"", LogText(options.channelName).c_str());
    Notify("READY=1");
    server.Run();
    Notify("STOPPING=1");
    return 0;
}
