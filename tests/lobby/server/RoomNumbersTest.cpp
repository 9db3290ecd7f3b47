#include "RoomNumbers.h"

#include <gtest/gtest.h>
#include <set>

TEST(RoomNumbers, LowBytesStayDistinctAndNeverZero) {
    RoomNumbers numbers;
    numbers.TakeFixed(1);
    std::set<int> keys{1};
    for (int i = 0; i < 254; ++i) {
        const std::uint16_t n = numbers.Take();
        ASSERT_NE(n & 0xFF, 0);
        ASSERT_TRUE(keys.insert(n & 0xFF).second) << n;
    }
    EXPECT_EQ(numbers.Take(), 0); // all 255 keys in use
    numbers.Release(7);
    const std::uint16_t again = numbers.Take();
    EXPECT_EQ(again & 0xFF, 7);
    EXPECT_NE(again, 7); // a new number, so a late request for 7 is "closed"
    EXPECT_TRUE(numbers.WasIssued(7));
    EXPECT_FALSE(numbers.WasIssued(0x7777));
}
