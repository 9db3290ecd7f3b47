/*
 * Reads one named section of an INI-style text into a map from lower-cased key to value.
 * ReadProfileSection loads the whole file, up to 16 MiB, and hands its bytes to
 * ParseProfileSection. The parser walks the text line by line and tracks whether the last section
 * header matched the wanted name, ignoring ASCII case. Inside that section it stores the trimmed,
 * unquoted value of each key=value line.
 */
#include "ProfileSection.h"

#include "SafeFile.h"

namespace {

constexpr std::size_t kFileLimit = 16u << 20;

// Only spaces and tabs count as blanks. For example, "  ab " gives start 2 and end 3, so "ab"; an
// all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Only a matching pair of double or single quotes is taken off: 'x' gives x, two double quotes
// give an empty value, and a mismatched pair stays as it is.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<ProfileSection> ReadProfileSection(const std::filesystem::path& file,
                                                 std::string_view section) {
    auto bytes = ReadWholeFile(file, kFileLimit);
    if (!bytes)
        return std::nullopt;
    return ParseProfileSection(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), section);
}

ProfileSection ParseProfileSection(std::string_view text, std::string_view section) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::string wanted = LowerAscii(section);
    ProfileSection values;
    bool inSection = false;
    while (!text.empty()) {
        // A line ends at CR LF, a lone CR or a lone LF, each counted as one break; the last line
        // needs no ending.
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
        // Text after a NUL byte is cut off before trimming; empty lines and lines starting with
        // ';' are skipped.
        line = Trim(line.substr(0, line.find('\0')));
        if (line.empty() || line.front() == ';')
            continue;
        // A header without ']' takes the rest of the line as its name. Every header sets inSection
        // again, so a repeated matching section adds its keys once more.
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            std::string_view name =
                line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
            inSection = LowerAscii(Trim(name)) == wanted;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos)
            continue;
        // emplace never replaces an existing key, so the first value of a duplicate wins. For
        // example, " Name = 'Hi' " inside the section gives name -> Hi.
        values.emplace(LowerAscii(Trim(line.substr(0, equals))),
                       std::string(Unquote(Trim(line.substr(equals + 1)))));
    }
    return values;
}
