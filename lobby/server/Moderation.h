#pragma once

#include "BanList.h"
#include "ServerLog.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

// What the operator decided about players: bans (kept in a file, written
// whole with the safe writer after each change, so they outlive a restart)
// and mutes (until they end or the server stops).
class Moderation {
public:
    using Clock = std::chrono::steady_clock;

    explicit Moderation(ServerLog& log) : m_log(log) {}

    // Takes the bans of `path` (none when it does not exist yet); later
    // changes are written there. An empty path keeps bans in memory.
    void Open(const std::string& path);
    BanList& Bans() { return m_bans; }
    // Writes the bans; false with the reason in `why`.
    bool SaveBans(std::string& why);

    // The ban that refuses a login now, or null.
    const BanList::Ban* Banned(std::string_view name, const std::string& address) const;

    void Mute(const std::string& name, Clock::time_point until) { m_mutes[name] = until; }
    bool Unmute(const std::string& name) { return m_mutes.erase(name) > 0; }
    // When the player's mute ends; a time in the past when there is none.
    Clock::time_point MutedUntil(const std::string& name) const;

    static std::int64_t WallNow();

private:
    ServerLog& m_log;
    std::string m_path;
    BanList m_bans;
    std::map<std::string, Clock::time_point> m_mutes;
};
