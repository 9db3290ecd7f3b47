#pragma once

#include "RegistryHive.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The Windows side of a Wine prefix as the lobby sees it: the registry
// (read only, from "system.reg" and "user.reg"), the Windows environment
// recorded there, and the mapping of Windows paths to Unix paths through
// the prefix's "dosdevices" links. Texts going in and out are in the ANSI
// code page, as the Windows "A" calls would give them.
class WinePrefix {
public:
    enum class Root { LocalMachine, CurrentUser };

    // $WINEPREFIX, else ~/.wine.
    static std::filesystem::path defaultLocation();

    // Reads the registry files now; missing files give an empty registry.
    explicit WinePrefix(std::filesystem::path dir);

    const std::filesystem::path& dir() const { return m_dir; }

    // A string value (REG_SZ or REG_EXPAND_SZ, not expanded). A key below
    // "Software\" that is missing or lacks the value is looked for again
    // below "Software\Wow6432Node\", where a 32-bit program's installer
    // writes in a 64-bit prefix.
    std::optional<std::string> queryString(Root root, std::string_view subKey,
                                           std::string_view name) const;

    // "%NAME%" references, as ExpandEnvironmentStrings does it: from the
    // user's recorded environment, then the system's, then the process
    // environment; names compare without regard to case, unknown references
    // stay as written.
    std::string expandEnvironment(std::string_view text) const;

    // "C:\Games\x.exe" to the Unix path below dosdevices/c:, each part
    // matched without regard to case when there is no exact match. A path
    // that begins with "/" is a Unix path already. Anything else (relative,
    // UNC, an unknown drive) has no Unix path.
    std::optional<std::filesystem::path> toUnixPath(std::string_view path) const;

    // Whether the path names a regular file that can be opened for reading.
    bool canOpenFile(std::string_view path) const;

private:
    const RegistryHive& hive(Root root) const {
        return root == Root::CurrentUser ? m_user : m_system;
    }
    const RegistryValue* findValue(Root root, std::string_view subKey, std::string_view name) const;
    std::optional<std::string> variable(std::string_view name, int depth) const;
    std::string expand(std::string_view text, int depth) const;

    std::filesystem::path m_dir;
    RegistryHive m_system;
    RegistryHive m_user;
};
