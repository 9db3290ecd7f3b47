#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One value as Windows stores it: a type number and its bytes (strings are
// UTF-16LE with their terminating zero).
struct RegistryValue {
    static constexpr std::uint32_t String = 1;       // REG_SZ
    static constexpr std::uint32_t ExpandString = 2; // REG_EXPAND_SZ
    static constexpr std::uint32_t Binary = 3;       // REG_BINARY
    static constexpr std::uint32_t Dword = 4;        // REG_DWORD
    static constexpr std::uint32_t Link = 6;         // REG_LINK

    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    // The text of a string value up to its first zero; none for other types.
    std::optional<std::u16string> text() const;
};

// One registry file of a Wine prefix ("system.reg", "user.reg") in its text
// form: "[key\\path] stamp" headers followed by "name"=value lines. Key paths
// and value names compare without regard to ASCII letter case; link keys
// (such as CurrentControlSet) are followed to their targets.
class RegistryHive {
public:
    static RegistryHive parse(std::string_view text);
    // A file that cannot be read gives an empty hive.
    static RegistryHive load(const std::filesystem::path& file);

    // `keyPath` is relative to the hive's root, parts separated by
    // backslashes; an empty `name` is the key's default value ("@").
    const RegistryValue* find(std::u16string_view keyPath, std::u16string_view name) const;
    bool hasKey(std::u16string_view keyPath) const { return resolve(keyPath) != nullptr; }
    std::size_t keyCount() const { return m_keys.size(); }

private:
    struct Key {
        bool link = false;
        std::map<std::u16string, RegistryValue> values; // by folded name
    };
    const Key* resolve(std::u16string_view keyPath) const;

    std::map<std::u16string, Key> m_keys; // by folded, normalised path
    friend class RegistryParser;
};
