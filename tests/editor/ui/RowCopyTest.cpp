#include "RowCopy.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Rows copied between strided buffers at every alignment the streaming path
// has to mend (odd widths, start and end off the 16-byte grid), both below
// and above the size where streaming starts (1 MiB here, whatever this
// machine's cache): each row arrives exactly, and the bytes between rows and
// around them are left alone.
TEST(CopyRowsStreaming, CopiesEveryRowExactlyAndNothingElse) {
    struct Case {
        size_t width, rows, srcOffset, dstOffset;
    };
    const Case cases[] = {{7, 5, 0, 0},       {33, 9, 3, 1},       {7680, 200, 0, 0},
                          {4099, 300, 1, 5},  {1027, 1100, 7, 13}, {15, 70000, 2, 9},
                          {64, 17000, 0, 16}, {0, 4, 0, 0}};
    for (const Case& c : cases) {
        const size_t srcStride = c.width + 37, dstStride = c.width + 21;
        std::vector<uint8_t> src(c.srcOffset + srcStride * c.rows);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = uint8_t(i * 131 + i / 251);
        std::vector<uint8_t> dst(c.dstOffset + dstStride * c.rows + 16, 0xA5);
        CopyRowsStreaming(dst.data() + c.dstOffset, std::ptrdiff_t(dstStride),
                          src.data() + c.srcOffset, std::ptrdiff_t(srcStride), c.width, c.rows,
                          size_t(1) << 20);
        std::vector<uint8_t> expected(dst.size(), 0xA5);
        for (size_t y = 0; y < c.rows; ++y)
            for (size_t x = 0; x < c.width; ++x)
                expected[c.dstOffset + y * dstStride + x] = src[c.srcOffset + y * srcStride + x];
        EXPECT_EQ(dst, expected) << c.width << " x " << c.rows;
    }
}

} // namespace
