/*
 * Bans are parsed, kept in one vector, and matched against a login's name or peer address. Every
 * address is stored as 16 bytes, with IPv4 mapped under ::ffff, so IPv4 and IPv6 bans compare
 * alike. Target is the one parser: Add and Remove compare its normalized kind and text, and Load
 * sends each saved line through it, so typed and saved targets meet in the same form. Names and
 * reasons are converted between UTF-8 and the lobby code page at Target, Save and Load. Find
 * ignores bans whose end has passed even before Expire removes them.
 */
#include "BanList.h"

#include "ServerRecords.h"
#include "platform/LocaleText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <cstring>

namespace {

// The first 12 bytes of an IPv4-mapped IPv6 address: ten zero bytes, then 0xFF twice.
constexpr std::array<std::uint8_t, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

// An IPv4 or IPv6 literal as 16 bytes; IPv4 as ::ffff:a.b.c.d. `bits` gets
// the address's own width (32 or 128).
bool ParseAddress(const std::string& text, std::array<std::uint8_t, 16>& out, unsigned& bits) {
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        std::copy(kMappedPrefix.begin(), kMappedPrefix.end(), out.begin());
        std::memcpy(out.data() + 12, &v4, 4);
        bits = 32;
        return true;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        std::memcpy(out.data(), &v6, 16);
        bits = 128;
        return true;
    }
    return false;
}

// Whole bytes are compared first, then the top `rest` bits of the next byte. Prefix 104 (an IPv4
// /8 after mapping) gives whole 13 and rest 0. Prefix 124 gives whole 15 and mask 0xF0. At 128,
// whole is 16, and the early return keeps net[16] from being read.
bool Matches(const std::array<std::uint8_t, 16>& net, unsigned prefix,
             const std::array<std::uint8_t, 16>& address) {
    const unsigned whole = prefix / 8;
    if (!std::equal(net.begin(), net.begin() + whole, address.begin()))
        return false;
    const unsigned rest = prefix % 8;
    if (!rest)
        return true;
    // With rest 3, 0xFF << 5 is 0x1FE0, and the cast keeps 0xE0.
    const auto mask = static_cast<std::uint8_t>(0xFF << (8 - rest));
    return (net[whole] & mask) == (address[whole] & mask);
}

std::string ToUtf8(std::string_view text) {
    return platform::ConvertText(text, platform::kLobbyCodePage, "UTF-8");
}

std::string FromUtf8(std::string_view text) {
    return platform::ConvertText(text, "UTF-8", platform::kLobbyCodePage);
}

} // namespace

// Any colon, or only digits and dots with exactly three dots, counts as an address. "1.2.3" is
// therefore a name, while "a:b" is an address that fails to parse.
bool BanList::Target(std::string_view text, Ban& ban) {
    const std::string whole(text);
    const auto slash = whole.find('/');
    const std::string address = whole.substr(0, slash);
    const bool looksLikeAddress =
        address.find(':') != std::string::npos ||
        (!address.empty() && address.find_first_not_of("0123456789.") == std::string::npos &&
         std::count(address.begin(), address.end(), '.') == 3);
    if (!looksLikeAddress) {
        ban.isAddress = false;
        ban.target = FromUtf8(text);
        // A name may not be empty, hold control characters or contain a slash.
        return !ban.target.empty() && !HasControlCharacters(ban.target) &&
               slash == std::string::npos;
    }
    unsigned bits = 0;
    if (!ParseAddress(address, ban.net, bits))
        return false;
    // Without a slash, the ban covers the exact address: 32 bits for IPv4, 128 for IPv6.
    unsigned prefix = bits;
    if (slash != std::string::npos) {
        const char* begin = whole.data() + slash + 1;
        const char* end = whole.data() + whole.size();
        auto [ptr, error] = std::from_chars(begin, end, prefix);
        if (error != std::errc() || ptr != end || begin == end || prefix > bits)
            return false;
    }
    ban.isAddress = true;
    // Converted to the 128-bit form: an IPv4 /8 becomes 8 + 96 = 104, so the mapped prefix must
    // match as well.
    ban.prefix = prefix + (128 - bits);
    ban.target = address + "/" + std::to_string(prefix);
    if (prefix == bits)
        ban.target = address;
    return true;
}

// Replacing in place keeps the list order and takes the new end time and reason.
void BanList::Add(Ban ban) {
    for (Ban& existing : m_bans)
        if (existing.isAddress == ban.isAddress && existing.target == ban.target) {
            existing = std::move(ban);
            return;
        }
    m_bans.push_back(std::move(ban));
}

// The text is parsed as Add's input was, so any spelling that Target normalizes to the same target
// removes it.
bool BanList::Remove(std::string_view utf8Target) {
    Ban wanted;
    if (!Target(utf8Target, wanted))
        return false;
    return std::erase_if(m_bans, [&](const Ban& ban) {
               return ban.isAddress == wanted.isAddress && ban.target == wanted.target;
           }) > 0;
}

const BanList::Ban* BanList::Find(std::string_view name, const std::string& address,
                                  std::int64_t now) const {
    std::array<std::uint8_t, 16> bytes{};
    unsigned bits = 0;
    // If the peer's address does not parse, only name bans can match.
    const bool parsed = ParseAddress(address, bytes, bits);
    for (const Ban& ban : m_bans) {
        // An end of 0 means the ban never ends.
        if (ban.until != 0 && ban.until <= now)
            continue;
        // The first live match in list order is returned.
        if (ban.isAddress ? parsed && Matches(ban.net, ban.prefix, bytes) : ban.target == name)
            return &ban;
    }
    return nullptr;
}

bool BanList::Expire(std::int64_t now) {
    return std::erase_if(m_bans,
                         [&](const Ban& ban) { return ban.until != 0 && ban.until <= now; }) > 0;
}

std::string BanList::Save() const {
    std::string text;
    for (const Ban& ban : m_bans)
        text += std::string(ban.isAddress ? "address" : "name") + '\t' +
                (ban.isAddress ? ban.target : ToUtf8(ban.target)) + '\t' +
                std::to_string(ban.until) + '\t' + ToUtf8(ban.reason) + '\n';
    return text;
}

std::size_t BanList::Load(std::string_view text) {
    // The list is replaced, not merged.
    m_bans.clear();
    std::size_t skipped = 0;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; taking the smaller value empties `text` instead of
        // stepping past its end.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty())
            continue;
        std::vector<std::string_view> fields;
        // The first three fields end at tabs, and the fourth is the rest of the line.
        // "name\tbob\t0\tspam\tmore" gives the reason "spam\tmore".
        for (std::size_t at = 0; fields.size() < 3;) {
            const auto tab = line.find('\t', at);
            if (tab == std::string_view::npos)
                break;
            fields.push_back(line.substr(at, tab - at));
            at = tab + 1;
            if (fields.size() == 3)
                fields.push_back(line.substr(at));
        }
        Ban ban;
        // -1 marks a line with fewer than four fields or an end that is not a whole number, and so
        // does a negative saved end; all of these are skipped.
        std::int64_t until = -1;
        if (fields.size() == 4) {
            auto [ptr, error] =
                std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), until);
            if (error != std::errc() || ptr != fields[2].data() + fields[2].size())
                until = -1;
        }
        if (until < 0 || !Target(fields[1], ban) || ban.isAddress != (fields[0] == "address") ||
            (fields[0] != "address" && fields[0] != "name")) {
            ++skipped;
            continue;
        }
        ban.until = until;
        ban.reason = FromUtf8(fields[3]);
        // A later line for the same target replaces an earlier one.
        Add(std::move(ban));
    }
    return skipped;
}
