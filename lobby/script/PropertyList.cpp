/*
 * Holds key and value strings in the order they were added and reads them back as text, clamped
 * 32-bit integers or "#rrggbb" colours. Every lookup goes through find, which compares keys
 * ignoring case and returns the first match, so a duplicate added later is never seen.
 */
#include "script/PropertyList.h"

#include "text/AsciiCase.h"

#include <cstdint>
#include <limits>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

void PropertyList::add(std::string key, std::string value) {
    m_pairs.emplace_back(std::move(key), std::move(value));
}

// A linear scan; the earliest matching pair wins.
const std::string* PropertyList::find(std::string_view key) const {
    for (const auto& [k, v] : m_pairs)
        if (SameIgnoringCase(k, key))
            return &v;
    return nullptr;
}

std::string PropertyList::getString(std::string_view key) const {
    const std::string* value = find(key);
    return value ? *value : std::string();
}

// Reads an optional '-' then leading digits, stopping at the first other character: "12ab" gives
// 12, "" and "-" give 0. The magnitude is clamped to 2^31, so "-99999999999" gives -2147483648 and
// "99999999999" gives 2147483647.
std::int32_t PropertyList::getInt(std::string_view key) const {
    const std::string* value = find(key);
    if (!value)
        return 0;
    std::size_t pos = 0;
    bool negative = !value->empty() && (*value)[0] == '-';
    if (negative)
        pos = 1;
    std::int64_t number = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; pos < value->size() && (*value)[pos] >= '0' && (*value)[pos] <= '9'; ++pos)
        number = std::min(number * 10 + ((*value)[pos] - '0'), limit);
    if (negative)
        return static_cast<std::int32_t>(-number);
    return static_cast<std::int32_t>(std::min(number, limit - 1));
}

// Exactly '#' plus six hex digits, else -1: "#FF8000" gives 0xFF8000, 16744448.
std::int32_t PropertyList::getColor(std::string_view key) const {
    const std::string* value = find(key);
    if (!value || value->size() != 7 || (*value)[0] != '#')
        return -1;
    std::int32_t colour = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        int digit = HexDigit((*value)[i]);
        if (digit < 0)
            return -1;
        colour = colour * 16 + digit;
    }
    return colour;
}
