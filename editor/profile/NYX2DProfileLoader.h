#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

// Reads values from INI-style data files that lie on disk or, failing that,
// in the current 2D archive (CurrentArchive.h). Every file is read once, on
// its first lookup, found or not; later lookups use the table built then.
//
// Reading rules (per line):
// - leading spaces and tabs are skipped; empty lines are skipped;
// - "[name]" starts a section: the name up to "]" (or the line end),
//   lower-cased, without leading blanks, cut at the first blank;
// - otherwise the first '=' or ';' decides: ';' first, or no '=', makes the
//   line a comment; the key before '=' is lower-cased, loses leading blanks
//   and is cut at the first blank; the value after it loses CR and LF and
//   its surrounding blanks and keeps its case;
// - the first value of a key in a section stays.
// Disk files are read in lines of at most 1023 bytes (a longer line goes on
// as a new line). Archive files are named without any "./" and ".\\" and
// split into lines at CR (a LF right after it belongs to it) and at lone LF.
// At most 16 MiB of a file are read; the rest is ignored.
class NYX2DProfileLoader {
public:
    static constexpr std::size_t kFileLimit = 16u << 20;

    // Value (or `def`, null meaning "") into `buffer`, cut to size - 1
    // bytes and terminated; answers the length of the buffer's text (0 and
    // nothing written when buffer is null or size < 1).
    int ReadString(const char* section, const char* key, const char* def, char* buffer, int size,
                   const char* file);
    // Value read like the C conversion "%i" (decimal, 0x hexadecimal, leading
    // 0 octal; out-of-range values saturate); `def` when missing or when the
    // value does not begin with a number.
    int ReadInt(const char* section, const char* key, int def, const char* file);
    // The whole value (no size limit), or `def`.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def,
                           std::string_view file);

private:
    // (lower-case path, lower-case section, lower-case key). Kept apart
    // rather than concatenated, so "a"+"bc" never meets "ab"+"c".
    using Key = std::tuple<std::string, std::string, std::string>;

    const std::string* Lookup(std::string_view section, std::string_view key,
                              std::string_view file);
    void ReadFile(const std::string& path, const std::string& lowerPath);
    void ReadLine(std::string_view line, const std::string& lowerPath, std::string& section);

    std::set<std::string> m_readFiles;
    std::map<Key, std::string> m_values;
};

// The one process-wide reader.
NYX2DProfileLoader& ProfileLoader();
