/*
 * Implements the ctl subcommand. It collects the socket path and the command words from the
 * arguments, sends the words as one quoted line over a Unix stream socket, and prints the first
 * line of the reply. Arguments are converted from the locale's character set to UTF-8 before
 * sending, and the reply is converted back.
 */
#include "AdminClient.h"

#include "ServerOptions.h"
#include "platform/LocaleText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

std::string AdminLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        // Every word is quoted, empty ones too, so an empty argument reaches the server as an
        // empty word and spaces stay inside their word.
        line += line.empty() ? "\"" : " \"";
        for (char c : word) {
            if (c == '"' || c == '\\')
                line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

int RunAdminClient(const std::vector<std::string>& args) {
    std::string path = DefaultAdminSocket();
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Socket options are read only before the first command word; later ones pass through as
        // words, so a reason may contain "--admin-socket". 15 is the length of "--admin-socket=".
        if (words.empty() && args[i] == "--admin-socket" && i + 1 < args.size())
            path = args[++i];
        else if (words.empty() && args[i].rfind("--admin-socket=", 0) == 0)
            path = args[i].substr(15);
        else // the socket speaks UTF-8; the terminal speaks the locale's set
            words.push_back(
                platform::ConvertText(args[i], platform::LocaleCharset().c_str(), "UTF-8"));
    }
    if (words.empty()) {
        std::fputs("usage: morvex-server ctl [--admin-socket PATH] COMMAND [ARG...]\n", stderr);
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address must keep one byte after the path as its terminator, so a path of
    // sun_path's full size is refused.
    if (path.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "morvex-server ctl: socket path too long: %s\n", path.c_str());
        return 2;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "morvex-server ctl: cannot reach %s: %s\n", path.c_str(),
                     std::strerror(errno));
        if (fd >= 0)
            close(fd);
        return 2;
    }
    const std::string line = AdminLine(words) + "\n";
    std::string answer;
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE; a short send skips
    // reading and ends as "no answer".
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
        char buffer[4096];
        ssize_t got = 0;
        // Reading stops at the first newline, at end of stream, or on error.
        while (answer.find('\n') == std::string::npos &&
               (got = recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    if (answer.find('\n') == std::string::npos) {
        std::fprintf(stderr, "morvex-server ctl: no answer from %s\n", path.c_str());
        return 2;
    }
    // Bytes after the first newline are dropped.
    answer.resize(answer.find('\n') + 1);
    std::fputs(platform::ConvertText(answer, "UTF-8", platform::LocaleCharset().c_str()).c_str(),
               stdout);
    // Exit 0 only when the answer begins with {"ok":true; any other reply, such as a refusal,
    // gives 1.
    return answer.rfind("{\"ok\":true", 0) == 0 ? 0 : 1;
}
