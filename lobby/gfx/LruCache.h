#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// A map from byte-string keys to values, bounded by the summed cost of its
// values: inserting past the limit drops the least recently used entries.
// Looking a key up allocates nothing: the index holds views of the keys the
// entries own (list nodes never move).
template <typename Value> class LruCache {
public:
    explicit LruCache(std::size_t costLimit) : m_limit(costLimit) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value for key, marked as the most recently used; null if absent.
    Value* find(std::string_view key) {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, it->second);
        return &it->second->value;
    }

    // Replaces any value for key. An entry costing more than the limit is
    // still kept until the next insertion, so the caller can use it.
    Value& insert(std::string_view key, Value value, std::size_t cost) {
        if (auto it = m_index.find(key); it != m_index.end())
            erase(it->second);
        while (!m_entries.empty() && m_cost + cost > m_limit)
            erase(std::prev(m_entries.end()));
        m_entries.push_front(Entry{std::string(key), std::move(value), cost});
        m_index.emplace(m_entries.front().key, m_entries.begin());
        m_cost += cost;
        return m_entries.front().value;
    }

    std::size_t size() const { return m_entries.size(); }
    std::size_t cost() const { return m_cost; }

private:
    struct Entry {
        std::string key;
        Value value;
        std::size_t cost;
    };
    using Iterator = typename std::list<Entry>::iterator;

    void erase(Iterator it) {
        m_cost -= it->cost;
        m_index.erase(it->key);
        m_entries.erase(it);
    }

    std::size_t m_limit;
    std::size_t m_cost = 0;
    std::list<Entry> m_entries;
    std::unordered_map<std::string_view, Iterator> m_index;
};
