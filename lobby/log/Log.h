#pragma once

#include <cstddef>
#include <filesystem>

// One plain-text log file, "log.txt" in the data folder. Every line is
// written by its own open-append-close, so the log survives a crash and
// lines from several threads never tear.
//
// Line format: "[DD.MM.YYYY hh.mm.ss.mmm] " + message + CR LF.

// Where "log.txt" goes. Until this is called, the executable's directory.
void SetLogDirectory(const std::filesystem::path& dir);
std::filesystem::path LogFilePath();
// Removes "log.txt", so a run begins with a new log.
void DeleteLogFile();

// Formats with printf rules (at most 1024 characters) and appends one line.
// A file that cannot be opened loses the line; nothing else happens.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into one shared buffer (same rules) and returns it; valid until
// the next call from any thread.
const char* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One log line per group of 8 bytes, with hexadecimal, decimal and
// character columns; nothing for a null address. The address printed is the
// low 32 bits of the real one.
void HexDump(const char* prefix, const void* address, std::size_t count);

namespace NUVMisc {
// Stores a memory block as a file (replacing an existing one). A failure to
// create is silent; a null block logs an error line.
void SaveMemoryBlockAs(const char* name, const void* block, std::size_t size);
} // namespace NUVMisc
