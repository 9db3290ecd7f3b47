#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The keys of one section of an INI file, read by the rules described in
// EditorStrings.h: lower-cased key name -> value (quotes and blanks taken
// off, first occurrence kept). nullopt when the file cannot be read.
using ProfileSection = std::map<std::string, std::string, std::less<>>;

std::optional<ProfileSection> ReadProfileSection(const std::filesystem::path& file,
                                                 std::string_view section);

// The same from the file's text.
ProfileSection ParseProfileSection(std::string_view text, std::string_view section);

// ASCII lower case, as the key names are compared.
std::string LowerAscii(std::string_view text);
