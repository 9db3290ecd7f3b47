/*
 * Keeps the operator's decisions: Open reads the ban file once and drops expired bans, SaveBans
 * writes the whole list back to the same path, and ban lookups compare against wall-clock seconds.
 * Mutes live only in memory on the steady clock.
 */
#include "Moderation.h"

#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

void Moderation::Open(const std::string& path) {
    m_path = path;
    if (path.empty())
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A missing file is a normal first start and goes unlogged; any other failure is logged,
        // and the server goes on with no bans.
        if (errno != ENOENT)
            m_log.Line("bans: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t skipped = m_bans.Load(text);
    m_bans.Expire(WallNow());
    m_log.Line("bans: %zu read from %s%s", m_bans.All().size(), path.c_str(),
               skipped ? " (lines that could not be read skipped)" : "");
}

bool Moderation::SaveBans(std::string& why) {
    if (m_path.empty())
        return true;
    return platform::WriteFileSafely(m_path, m_bans.Save(), &why);
}

const BanList::Ban* Moderation::Banned(std::string_view name, const std::string& address) const {
    return m_bans.Find(name, address, WallNow());
}

Moderation::Clock::time_point Moderation::MutedUntil(const std::string& name) const {
    const auto it = m_mutes.find(name);
    return it == m_mutes.end() ? Clock::time_point{} : it->second;
}

std::int64_t Moderation::WallNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}
