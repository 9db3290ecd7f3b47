#pragma once

#include "app/config/GameRegistry.h"

#include <filesystem>
#include <memory>

class WinePrefix;

// The registry of a Wine prefix, read when it is first asked (on the search
// worker, not on the thread that creates it).
class WineGameRegistry : public GameRegistry {
public:
    // The prefix of $WINEPREFIX or ~/.wine.
    WineGameRegistry();
    explicit WineGameRegistry(std::filesystem::path prefixDir);
    ~WineGameRegistry() override;

    std::optional<std::string> readString(bool currentUser, const std::string& subKey,
                                          const std::string& name) override;
    std::string expandEnvironment(const std::string& text) override;
    bool canOpenFile(const std::string& path) override;

private:
    WinePrefix& prefix();

    std::filesystem::path m_dir;
    std::unique_ptr<WinePrefix> m_prefix;
};
