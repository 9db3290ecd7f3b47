#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The key = value pairs of one block in the order they were read. Duplicate
// keys are kept; every look-up answers the first pair whose key matches
// without regard to letter case.
class PropertyList {
public:
    void add(std::string key, std::string value);
    void clear() { m_pairs.clear(); }

    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The value, or empty when the key is missing.
    std::string getString(std::string_view key) const;
    // An optional "-" then decimal digits up to the first non-digit; 0 when
    // the key is missing or there are no digits. Saturates at the 32-bit
    // limits.
    std::int32_t getInt(std::string_view key) const;
    // "#RRGGBB" (hex digits in either case) as 0x00RRGGBB; -1 when the key is
    // missing or the value has any other form.
    std::int32_t getColor(std::string_view key) const;

    std::size_t size() const { return m_pairs.size(); }
    bool empty() const { return m_pairs.empty(); }
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return m_pairs; }

private:
    const std::string* find(std::string_view key) const;

    std::vector<std::pair<std::string, std::string>> m_pairs;
};
