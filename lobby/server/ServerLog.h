#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// The server's log: one line per event, "[YYYY-MM-DD hh:mm:ss.mmm] text",
// in UTF-8, on standard error or in a file of bounded size. Tests catch the
// lines with a sink.
//
// A client cannot make it grow faster than a few lines a second: lines about
// one client's requests are folded, the first of a kind in a second written
// and the rest counted.
class ServerLog {
public:
    using Clock = std::chrono::steady_clock;

    ServerLog();
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    // Appends to `path` from now on; once it holds `maxBytes`, it becomes
    // `path`.1 (replacing the one before) and a new file begins. False when
    // it cannot be opened.
    bool OpenFile(const std::string& path, std::uintmax_t maxBytes);
    // Every line also goes to `sink` (without the time stamp); with `quiet`
    // nothing is written to stderr or the file.
    void SetSink(std::function<void(const std::string&)> sink, bool quiet);

    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line about a request of `client` (0: about connections). Its kind is
    // its format: within a second of the first, further lines of the kind
    // are counted and reported as "… and N more in the last second".
    void ClientLine(std::uint16_t client, Clock::time_point now, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // Reports the kinds whose second has passed.
    void Fold(Clock::time_point now);
    // Reports what is counted for a client that has gone.
    void Forget(std::uint16_t client);

private:
    struct Folded {
        Clock::time_point start;
        std::uint32_t more = 0;
        std::string text;
    };
    using Key = std::pair<std::uint16_t, const char*>;

    void Write(const char* text);
    void Report(const Folded& folded);
    void Rotate();

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::uintmax_t m_maxBytes = 0;
    std::uintmax_t m_written = 0;
    std::function<void(const std::string&)> m_sink;
    bool m_quiet = false;
    std::map<Key, Folded> m_folded;
};

// A text from a client as the log shows it: converted from the lobby's code
// page to UTF-8, with control characters, backslashes and quotes escaped, so
// that it can never start a line of its own or end its quotes.
std::string LogText(std::string_view text);

// An address as the log shows it: IPv6 in brackets, so that a port can follow.
std::string LogAddress(const std::string& address);
