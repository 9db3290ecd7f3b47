/*
 * readTextFile reads a file in 1024-byte blocks and keeps each block only up to its first zero
 * byte. A missing file or a folder reads as an empty string.
 */
#include "script/TextFile.h"

#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFileTest, EachBlockIsCutAtItsFirstZero) {
    testsupport::TempDir dir;
    // The file has 1029 bytes. Block one is cut at byte 10, giving ten "a"s. Block two holds bytes
    // 1024 to 1028, which are "b", "a" and then a zero, giving "ba".
    std::vector<std::uint8_t> bytes(1024 + 5, 'a');
    bytes[10] = 0;   // drops the rest of the first block
    bytes[1026] = 0; // and the rest of the second
    bytes[1024] = 'b';
    testsupport::WriteBytes(dir / "t.inf", bytes);
    EXPECT_EQ(readTextFile(dir / "t.inf"), std::string(10, 'a') + "ba");
}

TEST(TextFileTest, MissingFileOrFolderIsEmpty) {
    testsupport::TempDir dir;
    EXPECT_EQ(readTextFile(dir / "missing.inf"), "");
    EXPECT_EQ(readTextFile(dir.path()), "");
    testsupport::WriteText(dir / "x.inf", "Game\r\n{");
    EXPECT_EQ(readTextFile(dir / "x.inf"), "Game\r\n{");
}

} // namespace
