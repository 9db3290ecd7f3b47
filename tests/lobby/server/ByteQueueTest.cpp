#include "ByteQueue.h"

#include <deque>
#include <gtest/gtest.h>

// Bytes come out as they went in across chunk ends, whole packets included,
// while emptied chunks are reused; only chunks holding bytes are counted.
TEST(ByteQueue, BytesComeOutInOrderWhileChunksAreReused) {
    ByteQueue queue;
    std::deque<std::uint8_t> expected;
    std::uint8_t next = 0;
    for (std::size_t round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> data(round * 37 % 1500 + 1);
        for (auto& byte : data)
            byte = next++;
        queue.Append(data.data(), data.size(), round % 3 == 0);
        expected.insert(expected.end(), data.begin(), data.end());
        // Read about as much as was written, a little less every other round.
        std::size_t read = round % 2 ? data.size() : data.size() / 2;
        while (read > 0 && !queue.Empty()) {
            const std::size_t n = std::min(read, queue.FrontSize());
            ASSERT_TRUE(std::equal(queue.Front(), queue.Front() + n, expected.begin())) << round;
            expected.erase(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n));
            queue.Consume(n);
            read -= n;
        }
        ASSERT_EQ(queue.Size(), expected.size());
    }
    const std::vector<std::uint8_t> rest = queue.TakeAll();
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), expected.begin(), expected.end()));
    EXPECT_EQ(queue.Allocated(), 0u);
}
