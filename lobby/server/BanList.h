#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The operator's bans: of a player name (compared as the server compares
// names at login: exactly) or of an address with an optional prefix length
// (10.0.0.0/8, 2001:db8::/32). IPv4 clients reaching an IPv6 socket appear
// as ::ffff:a.b.c.d and match IPv4 bans. Times are seconds since the epoch,
// so a ban outlives a restart; 0 means no end.
//
// Saved as UTF-8 text, one ban a line: KIND TAB TARGET TAB UNTIL TAB REASON,
// KIND "name" or "address". Names and reasons are kept in the lobby's code
// page in memory, as clients send and receive them.
class BanList {
public:
    struct Ban {
        bool isAddress = false;
        std::string target; // the name, or the address as written with its prefix
        std::int64_t until = 0;
        std::string reason;
        std::array<std::uint8_t, 16> net{}; // an address as IPv6, IPv4 mapped
        unsigned prefix = 0;                // bits of `net` that must match
    };

    // Parses an operator's target: an address with an optional /PREFIX, or
    // else a name (converted from UTF-8). False when it looks like an
    // address but is not a valid one.
    static bool Target(std::string_view text, Ban& ban);

    // Adds or replaces the ban of the same target.
    void Add(Ban ban);
    // False when there was none.
    bool Remove(std::string_view utf8Target);
    // The ban that refuses this name or address now, or null.
    const Ban* Find(std::string_view name, const std::string& address, std::int64_t now) const;
    // Forgets bans that have ended; true when one was.
    bool Expire(std::int64_t now);
    const std::vector<Ban>& All() const { return m_bans; }

    std::string Save() const;
    // Replaces the list with the text of a saved one; lines that cannot be
    // read are skipped and counted.
    std::size_t Load(std::string_view text);

private:
    std::vector<Ban> m_bans;
};
