#include "ServerLog.h"

#include <cstdarg>
#include <ctime>
#include <sys/time.h>

ServerLog::ServerLog() = default;

ServerLog::~ServerLog() {
    if (m_file)
        std::fclose(m_file);
}

bool ServerLog::OpenFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    if (m_file)
        std::fclose(m_file);
    m_file = file;
    return true;
}

void ServerLog::SetSink(std::function<void(const std::string&)> sink, bool quiet) {
    m_sink = std::move(sink);
    m_quiet = quiet;
}

void ServerLog::Line(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (m_sink)
        m_sink(text);
    if (m_quiet)
        return;
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    std::FILE* out = m_file ? m_file : stderr;
    std::fprintf(out, "[%04d-%02d-%02d %02d:%02d:%02d.%03d] %s\n", local.tm_year + 1900,
                 local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(now.tv_usec / 1000), text);
    std::fflush(out);
}
