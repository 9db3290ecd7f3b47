/*
 * Implements the game registry over a Wine prefix. Each of the three queries is forwarded to a
 * WinePrefix that is built on the first query, not in the constructor, so it is loaded on
 * whichever thread asks first. The current-user flag chooses between the two registry roots.
 */
#include "app/config/WineGameRegistry.h"

#include "platform/wine/WinePrefix.h"

WineGameRegistry::WineGameRegistry() : WineGameRegistry(WinePrefix::defaultLocation()) {}

WineGameRegistry::WineGameRegistry(std::filesystem::path prefixDir) : m_dir(std::move(prefixDir)) {}

WineGameRegistry::~WineGameRegistry() = default;

WinePrefix& WineGameRegistry::prefix() {
    if (!m_prefix)
        m_prefix = std::make_unique<WinePrefix>(m_dir);
    return *m_prefix;
}

std::optional<std::string> WineGameRegistry::readString(bool currentUser, const std::string& subKey,
                                                        const std::string& name) {
    auto root = currentUser ? WinePrefix::Root::CurrentUser : WinePrefix::Root::LocalMachine;
    return prefix().queryString(root, subKey, name);
}

std::string WineGameRegistry::expandEnvironment(const std::string& text) {
    return prefix().expandEnvironment(text);
}

bool WineGameRegistry::canOpenFile(const std::string& path) {
    return prefix().canOpenFile(path);
}
