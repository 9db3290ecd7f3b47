#include "MemoryFile.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char piece[256];
        for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;)
            text.append(piece, got);
        std::fclose(file);
    }
    return text;
}

// Readers open the name as a plain file, each time from its start, and
// see every byte, NULs included.
TEST(MemoryFileTest, ReadsBackAsAFileByItsName) {
    const std::string bytes("[Section]\nkey=\0value\n", 21);
    MemoryFile file(bytes.data(), bytes.size());
    ASSERT_FALSE(file.Path().empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(file.Path()));
    EXPECT_EQ(ReadAll(file.Path()), bytes);
    EXPECT_EQ(ReadAll(file.Path()), bytes);
    MemoryFile empty(nullptr, 0);
    EXPECT_EQ(ReadAll(empty.Path()), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(empty.Path()));
}

} // namespace
