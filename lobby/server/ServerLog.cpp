/*
 * Writes time-stamped lines to a sink, a size-bounded file or standard error, and folds repeated
 * lines about clients. ClientLine keys each line by client number and format pointer in m_folded,
 * writing the first of a kind and counting repeats within one second; Fold, Forget and the
 * destructor report those counts as a summary line. Write is the one path every line takes, and it
 * rotates the file before a line would push it past its limit.
 */
#include "ServerLog.h"

#include "platform/LocaleText.h"

#include <cstdarg>
#include <ctime>
#include <sys/time.h>

ServerLog::ServerLog() = default;

ServerLog::~ServerLog() {
    // Pending counts are reported while the file is still open, so they reach it.
    for (const auto& [key, folded] : m_folded)
        Report(folded);
    if (m_file)
        std::fclose(m_file);
}

bool ServerLog::OpenFile(const std::string& path, std::uintmax_t maxBytes) {
    // The new file opens before the old one closes, so a failed open leaves logging where it was.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    if (m_file)
        std::fclose(m_file);
    m_file = file;
    m_path = path;
    m_maxBytes = maxBytes;
    // The appended file's current size seeds m_written, so the limit includes what earlier runs
    // left in it.
    std::fseek(m_file, 0, SEEK_END);
    const long size = std::ftell(m_file);
    m_written = size > 0 ? static_cast<std::uintmax_t>(size) : 0;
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
    Write(text);
}

void ServerLog::ClientLine(std::uint16_t client, Clock::time_point now, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The format pointer is the kind: calls with the same literal share one entry even with
    // different arguments, and the latest text is kept for the summary.
    auto [it, fresh] = m_folded.try_emplace(Key{client, format});
    Folded& folded = it->second;
    // Within a second of a kind's first line, say five repeats, nothing is written and more
    // becomes 5; the first call after that second reports them and opens a new window with its own
    // line.
    if (!fresh && now - folded.start < std::chrono::seconds(1)) {
        ++folded.more;
        folded.text = text;
        return;
    }
    if (!fresh)
        Report(folded);
    folded.start = now;
    folded.more = 0;
    Write(text);
}

void ServerLog::Fold(Clock::time_point now) {
    for (auto it = m_folded.begin(); it != m_folded.end();) {
        if (now - it->second.start < std::chrono::seconds(1)) {
            ++it;
            continue;
        }
        Report(it->second);
        it = m_folded.erase(it);
    }
}

void ServerLog::Forget(std::uint16_t client) {
    // Walks the entries from the first whose client number matches, reporting and erasing each.
    auto it = m_folded.lower_bound(Key{client, nullptr});
    while (it != m_folded.end() && it->first.first == client) {
        Report(it->second);
        it = m_folded.erase(it);
    }
}

void ServerLog::Report(const Folded& folded) {
    if (folded.more == 0)
        return;
    const std::string line =
        folded.text + " \u2026 and " + std::to_string(folded.more) + " more in the last second";
    Write(line.c_str());
}

void ServerLog::Write(const char* text) {
    // The sink gets the bare text without the time stamp, and gets it even when quiet.
    if (m_sink)
        m_sink(text);
    if (m_quiet)
        return;
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char line[1200];
    const int length =
        std::snprintf(line, sizeof line, "[%04d-%02d-%02d %02d:%02d:%02d.%03d] %s\n",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000), text);
    if (length <= 0)
        return;
    // snprintf returns the length it wanted; a longer line is cut to 1199 bytes and loses its
    // newline.
    const auto size = static_cast<std::size_t>(length) < sizeof line
                          ? static_cast<std::size_t>(length)
                          : sizeof line - 1;
    // Rotation needs an open file and a non-zero limit; with a limit of 65536 and 65500 written, a
    // 50-byte line rotates first.
    if (m_file && m_maxBytes && m_written + size > m_maxBytes)
        Rotate();
    std::FILE* out = m_file ? m_file : stderr;
    std::fwrite(line, 1, size, out);
    std::fflush(out);
    m_written += size;
}

// The full file becomes the one predecessor; writing goes on in a new one.
void ServerLog::Rotate() {
    std::fclose(m_file);
    m_file = nullptr;
    const std::string old = m_path + ".1";
    std::rename(m_path.c_str(), old.c_str());
    m_file = std::fopen(m_path.c_str(), "w");
    m_written = 0;
}

std::string LogText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Each control byte becomes four characters, e.g. newline becomes \x0a, before the
        // code-page conversion.
        if (byte < 0x20 || byte == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else if (c == '\\' || c == '"') {
            escaped += '\\';
            escaped += c;
        } else {
            escaped += c;
        }
    }
    return platform::ConvertText(escaped, platform::kLobbyCodePage, "UTF-8");
}

std::string LogAddress(const std::string& address) {
    // Any colon marks an IPv6 literal, e.g. ::1 becomes [::1]; IPv4 addresses and host names pass
    // through unchanged.
    return address.find(':') == std::string::npos ? address : "[" + address + "]";
}
