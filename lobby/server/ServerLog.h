#pragma once

#include <cstdio>
#include <functional>
#include <string>

// The server's log: one line per event, "[YYYY-MM-DD hh:mm:ss.mmm] text",
// on standard error or appended to a file. Tests catch the lines with a sink.
class ServerLog {
public:
    ServerLog();
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    // Appends to `path` from now on; false when it cannot be opened.
    bool OpenFile(const std::string& path);
    // Every line also goes to `sink` (without the time stamp); with `quiet`
    // nothing is written to stderr or the file.
    void SetSink(std::function<void(const std::string&)> sink, bool quiet);

    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::FILE* m_file = nullptr;
    std::function<void(const std::string&)> m_sink;
    bool m_quiet = false;
};
