#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// Writes bytes to a temporary file in the target's folder, checks every write
// and the close, and only then renames it over the target. On any failure the
// previous target stays exactly as it was, the temporary file is removed and
// the answer is false. A new file gets the usual permissions (0666 less the
// umask); a replaced file keeps its permission bits.
bool WriteFileReplacing(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// The whole content of a file; nullopt when it is missing, unreadable or
// larger than `limit` bytes.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                       std::size_t limit);
