#pragma once

#include <filesystem>
#include <string>

// The whole file as text, read in blocks of at most 1024 bytes of which each
// is kept up to its first zero byte. A file that cannot be opened gives the
// empty string, which callers take for a missing file.
std::string readTextFile(const std::filesystem::path& file);
