/*
 * Exercises LruCache<int> through insert, find, size and cost. Each insert adds its cost, a find
 * counts as a use, and entries are dropped oldest use first once the total cost passes the limit
 * given to the constructor.
 */
#include "gfx/LruCache.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(LruCache, DropsTheLeastRecentlyUsedPastTheLimit) {
    LruCache<int> cache(10);
    cache.insert("a", 1, 4);
    cache.insert("b", 2, 4);
    ASSERT_NE(cache.find("a"), nullptr); // "b" is now the oldest
    // The cost would be 12 against a limit of 10, so "b" is dropped, since it has not been looked
    // up since its insert, and 8 remains.
    cache.insert("c", 3, 4);
    EXPECT_EQ(cache.find("b"), nullptr);
    ASSERT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(*cache.find("c"), 3);
    EXPECT_EQ(cache.cost(), 8u);
}

TEST(LruCache, ReplacesAndKeepsAnOversizedEntryUntilTheNext) {
    LruCache<int> cache(10);
    cache.insert("a", 1, 4);
    cache.insert("a", 5, 6);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.cost(), 6u);
    EXPECT_EQ(*cache.find("a"), 5);
    // At 50, this entry alone passes the limit. "a" goes, insert still returns the stored value,
    // and "big" stays until "d" arrives.
    EXPECT_EQ(cache.insert("big", 7, 50), 7);
    EXPECT_EQ(cache.size(), 1u);
    cache.insert("d", 8, 1);
    EXPECT_EQ(cache.find("big"), nullptr);
    EXPECT_EQ(cache.cost(), 1u);
}

TEST(LruCache, OwnsItsKeys) {
    // The caller may build every key in the same buffer, as the text drawer
    // does; the cache must not keep views of it.
    LruCache<int> cache(100);
    std::string key;
    for (int i = 0; i < 40; ++i) {
        key.assign(30, static_cast<char>('a' + i % 26));
        key += std::to_string(i);
        cache.insert(key, i, 1);
    }
    // The buffer now holds text that was never inserted, so every later hit proves the cache kept
    // its own copies of the earlier keys.
    key.assign(30, 'z');
    for (int i = 0; i < 40; ++i) {
        const std::string probe(30, static_cast<char>('a' + i % 26));
        const int* value = cache.find(probe + std::to_string(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, i);
    }
    EXPECT_EQ(cache.find(key), nullptr);
}

} // namespace
