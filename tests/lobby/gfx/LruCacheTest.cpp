#include "gfx/LruCache.h"

#include <gtest/gtest.h>

namespace {

TEST(LruCache, DropsTheLeastRecentlyUsedPastTheLimit) {
    LruCache<int> cache(10);
    cache.insert("a", 1, 4);
    cache.insert("b", 2, 4);
    ASSERT_NE(cache.find("a"), nullptr); // "b" is now the oldest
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
    EXPECT_EQ(cache.insert("big", 7, 50), 7);
    EXPECT_EQ(cache.size(), 1u);
    cache.insert("d", 8, 1);
    EXPECT_EQ(cache.find("big"), nullptr);
    EXPECT_EQ(cache.cost(), 1u);
}

} // namespace
