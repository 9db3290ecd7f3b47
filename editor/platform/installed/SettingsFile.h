#pragma once
// The programs keep their settings with Qt in an INI file under the XDG
// configuration folder. The command-line tools read the one value they share
// with the programs (the remembered data folder) from it without Qt.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace installed {

// $XDG_CONFIG_HOME/ORGANIZATION/APPLICATION.conf, else the same under
// $HOME/.config; empty without either.
std::filesystem::path SettingsFile(std::string_view organization, std::string_view application);

// The value of `key` in the section [General] of `file` as Qt writes it
// (quotes and backslash escapes undone), or nothing.
std::optional<std::string> ReadGeneralSetting(const std::filesystem::path& file,
                                              std::string_view key);

} // namespace installed
