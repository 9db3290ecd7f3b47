/*
 * Appends timestamped lines to one log file, opening it in append mode, writing and closing it
 * again for every line. The log directory is shared state behind a mutex: SetLogDirectory fixes
 * it, and otherwise the first LogFilePath call takes the executable's directory, falling back to
 * the current directory. LogLine and HexDump both end in WriteLine, which adds the stamp prefix
 * and the CR LF ending. FormatText only formats into a static buffer and writes nothing, and
 * SaveMemoryBlockAs writes raw bytes to a file named by the caller.
 */
#include "log/Log.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Messages are cut to this many characters; each buffer has one byte more for the terminating
// zero.
constexpr std::size_t kFormatLimit = 1024;

std::mutex g_pathMutex;
std::filesystem::path g_logDir;
bool g_logDirSet = false;

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    // On Linux this link names the running binary; if it fails, the current directory is used, and
    // if that fails too the path is empty, so "log.txt" becomes relative.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : exe.parent_path();
}

std::string TimeStamp() {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    // localtime_r fills the caller's tm, so concurrent calls do not share localtime's static
    // result.
    localtime_r(&now.tv_sec, &local);
    char stamp[40];
    // Day.month.year hour.minute.second.millisecond; the milliseconds come from tv_usec / 1000, so
    // 123456 microseconds print as 123.
    std::snprintf(stamp, sizeof stamp, "%02u.%02u.%04u %02u.%02u.%02u.%03u",
                  static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_mon + 1),
                  static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_hour),
                  static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec),
                  static_cast<unsigned>(now.tv_usec / 1000));
    return stamp;
}

void WriteLine(const char* message) {
    std::string line = "[" + TimeStamp() + "] " + message + "\r\n";
    // The path is looked up for every line, so SetLogDirectory moves all later lines; binary mode
    // keeps the CR LF bytes unchanged.
    std::FILE* file = std::fopen(LogFilePath().c_str(), "ab");
    if (!file)
        return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

char Printable(std::uint8_t byte) {
    // Bytes below 32 and DEL print as a space; bytes from 128 upward pass through unchanged.
    return (byte < 32 || byte == 127) ? ' ' : static_cast<char>(byte);
}

// The columns of a group shorter than 8 bytes are padded so that the
// decimal and character columns stay aligned with full lines.
std::string DumpLine(const char* prefix, std::uint32_t address, const std::uint8_t* bytes,
                     std::size_t count) {
    char part[64];
    std::string line = prefix;
    std::snprintf(part, sizeof part, "0x%08x - ", address);
    line += part;
    // The last present byte drops its trailing space and each missing byte takes three spaces, so
    // the column is always 23 wide: 8 bytes give 7*3+2, and 3 bytes give 8+5*3.
    for (std::size_t i = 0; i < 8; ++i) {
        if (i < count)
            std::snprintf(part, sizeof part, i + 1 < count ? "%02x " : "%02x", bytes[i]);
        else
            std::snprintf(part, sizeof part, "   ");
        line += part;
    }
    line += " (";
    // Same scheme at width 4: 7*4+3 = 31 characters for a full group, and 4+4+3+5*4 = 31 for three
    // bytes.
    for (std::size_t i = 0; i < 8; ++i) {
        if (i < count)
            std::snprintf(part, sizeof part, i + 1 < count ? "%3u " : "%3u", bytes[i]);
        else
            std::snprintf(part, sizeof part, "    ");
        line += part;
    }
    line += ") ";
    for (std::size_t i = 0; i < 8; ++i)
        line += i < count ? Printable(bytes[i]) : ' ';
    return line;
}

} // namespace

void SetLogDirectory(const std::filesystem::path& dir) {
    std::lock_guard lock(g_pathMutex);
    g_logDir = dir;
    g_logDirSet = true;
}

std::filesystem::path LogFilePath() {
    std::lock_guard lock(g_pathMutex);
    // The first call without SetLogDirectory fixes the directory, so a later change of the working
    // directory does not move the log.
    if (!g_logDirSet) {
        g_logDir = ExecutableDirectory();
        g_logDirSet = true;
    }
    return g_logDir / "log.txt";
}

void DeleteLogFile() {
    std::error_code ignored;
    // The error_code overload turns a missing file or a failed removal into nothing, with no
    // exception.
    std::filesystem::remove(LogFilePath(), ignored);
}

void LogLine(const char* format, ...) {
    char message[kFormatLimit + 1];
    va_list args;
    va_start(args, format);
    // vsnprintf truncates at kFormatLimit characters and always zero-terminates the result.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    WriteLine(message);
}

const char* FormatText(const char* format, ...) {
    // Static storage: every call overwrites the text returned by the previous one.
    static char shared[kFormatLimit + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(shared, sizeof shared, format, args);
    va_end(args);
    return shared;
}

void HexDump(const char* prefix, const void* address, std::size_t count) {
    if (!address)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(address);
    for (std::size_t offset = 0; offset < count; offset += 8) {
        // With count 20 the groups are 8, 8 and 4 bytes, the last starting at offset 16.
        std::size_t group = count - offset < 8 ? count - offset : 8;
        // Only the low 32 bits fit the 0x%08x column.
        auto low32 = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(bytes + offset));
        WriteLine(DumpLine(prefix ? prefix : "", low32, bytes + offset, group).c_str());
    }
}

namespace NUVMisc {

void SaveMemoryBlockAs(const char* name, const void* block, std::size_t size) {
    if (!block) {
        LogLine("Fehler: NUVMisc.SaveMemoryBlockAs No Memory to save.");
        return;
    }
    // "wb" truncates an existing file; a short write is not reported.
    std::FILE* file = std::fopen(name, "wb");
    if (!file)
        return;
    std::fwrite(block, 1, size, file);
    std::fclose(file);
}

} // namespace NUVMisc
