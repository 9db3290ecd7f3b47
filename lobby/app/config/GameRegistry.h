#pragma once

#include <optional>
#include <string>

// What the search for installed games needs from the system: the registry
// (read only), environment expansion and a test that a file can be opened.
// Texts are in the ANSI code page. Implemented over a Wine prefix; tests
// and other systems may bring their own.
class GameRegistry {
public:
    virtual ~GameRegistry() = default;

    // A string value; none when the key or the value is missing or the
    // value is not a string.
    virtual std::optional<std::string> readString(bool currentUser, const std::string& subKey,
                                                  const std::string& name) = 0;
    virtual std::string expandEnvironment(const std::string& text) = 0;
    virtual bool canOpenFile(const std::string& path) = 0;
};
