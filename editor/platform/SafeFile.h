#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Writes bytes to a temporary file in the target's folder, checks every write
// and the close, and only then renames it over the target. On any failure the
// previous target stays exactly as it was, the temporary file is removed and
// the answer is false. A new file gets the usual permissions (0666 less the
// umask); a replaced file keeps its permission bits.
//
// A symbolic link is written through: the file it leads to is replaced this
// way and the link stays a link. A device or FIFO is written straight into;
// a folder or any other path that is not a regular file is refused. Nothing
// that is there is ever deleted. `why`, when given, receives the reason of a
// failure in a few words ("is a folder", "Permission denied").
bool WriteFileReplacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                        std::string* why = nullptr);

// The whole content of a file; nullopt when it is missing, unreadable, a
// folder or larger than `limit` bytes, with the reason in `why` when given.
std::optional<std::vector<std::uint8_t>>
ReadWholeFile(const std::filesystem::path& file, std::size_t limit, std::string* why = nullptr);
