/*
 * Checks the log functions through the log.txt they write: line form with time stamp and CR LF, a
 * fresh file after deletion, the 1024-character cut, the hex dump's columns and its groups of
 * eight, and saving a memory block. SetUp points the log at a temporary directory of the test's
 * own, and the helpers read the file back and strip each line's time stamp before comparing.
 */
#include "log/Log.h"

#include "TempDir.h"
#include "TestData.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// getline splits on LF only, so each line keeps its trailing CR until Message removes it.
std::vector<std::string> LogLines(const std::filesystem::path& file) {
    std::istringstream in(testsupport::ReadText(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Strips "[time stamp] " and the CR of CR LF.
std::string Message(const std::string& line) {
    // The first "] " closes the time stamp; the message starts two characters after it.
    auto end = line.find("] ");
    std::string text = line.substr(end + 2);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogDirectory(m_dir.path()); }
    testsupport::TempDir m_dir;
};

TEST_F(LogTest, LineHasTimeStampAndCrLf) {
    LogLine("Status: Socket.%s %d", "GetIt", 7);
    std::string text = testsupport::ReadText(m_dir / "log.txt");
    // Two-digit, two-digit and four-digit date fields, then the time down to milliseconds with
    // dots; regex_match demands that the whole file is this one line ending in CR LF.
    std::regex form(R"(\[\d\d\.\d\d\.\d{4} \d\d\.\d\d\.\d\d\.\d{3}\] Status: Socket\.GetIt 7\r\n)");
    EXPECT_TRUE(std::regex_match(text, form)) << text;
}

TEST_F(LogTest, DeleteStartsANewLog) {
    LogLine("one");
    DeleteLogFile();
    LogLine("two");
    auto lines = LogLines(m_dir / "log.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Message(lines[0]), "two");
}

TEST_F(LogTest, LongMessageIsCutAt1024Characters) {
    std::string longText(3000, 'x');
    LogLine("%s", longText.c_str());
    auto lines = LogLines(m_dir / "log.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Message(lines[0]).size(), 1024u);
}

// The expected lines are built from the column formats the dump must keep.
std::string Expected(const char* prefix, const std::uint8_t* b, std::size_t n) {
    // Indexed by the group length 1 to 8; the padding keeps the decimal and character columns at
    // the same place for every length.
    static const char* const kFormats[9] = {
        nullptr,
        "%s0x%08x - %02x                      (%3u                            ) %c       ",
        "%s0x%08x - %02x %02x                   (%3u %3u                        ) %c%c      ",
        "%s0x%08x - %02x %02x %02x                (%3u %3u %3u                    ) %c%c%c     ",
        "%s0x%08x - %02x %02x %02x %02x             (%3u %3u %3u %3u                ) "
        "%c%c%c%c    ",
        "%s0x%08x - %02x %02x %02x %02x %02x          (%3u %3u %3u %3u %3u            ) "
        "%c%c%c%c%c   ",
        "%s0x%08x - %02x %02x %02x %02x %02x %02x       (%3u %3u %3u %3u %3u %3u        ) "
        "%c%c%c%c%c%c  ",
        "%s0x%08x - %02x %02x %02x %02x %02x %02x %02x    (%3u %3u %3u %3u %3u %3u %3u    ) "
        "%c%c%c%c%c%c%c ",
        "%s0x%08x - %02x %02x %02x %02x %02x %02x %02x %02x (%3u %3u %3u %3u %3u %3u %3u %3u) "
        "%c%c%c%c%c%c%c%c",
    };
    // Arguments in the order the format takes them: hex, decimal, characters.
    unsigned a[24] = {};
    // For n = 3 the array holds hex in 0..2, decimal in 3..5 and characters in 6..8; bytes below
    // 32 and 127 show as a blank.
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = b[i];
        a[n + i] = b[i];
        a[2 * n + i] = (b[i] < 32 || b[i] == 127) ? ' ' : b[i];
    }
    // Only the low 32 bits of the buffer's address, as %08x prints them.
    auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(b));
    char out[256];
    // Unused trailing arguments are ignored by the shorter formats.
    std::snprintf(out, sizeof out, kFormats[n], prefix, address, a[0], a[1], a[2], a[3], a[4], a[5],
                  a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17],
                  a[18], a[19], a[20], a[21], a[22], a[23]);
    return out;
}

TEST_F(LogTest, HexDumpKeepsColumnsForEveryGroupLength) {
    const std::uint8_t bytes[16] = {0x41, 0x0a, 0x7f, 0xff, 0x20, 0x00, 0x7e, 0x31,
                                    0x42, 0x43, 0x01, 0x44, 0x45, 0x46, 0x47, 0x48};
    // Deleting the log before each dump leaves exactly one line to compare.
    for (std::size_t n = 1; n <= 8; ++n) {
        DeleteLogFile();
        HexDump("Recv ", bytes, n);
        auto lines = LogLines(m_dir / "log.txt");
        ASSERT_EQ(lines.size(), 1u) << n;
        EXPECT_EQ(Message(lines[0]), Expected("Recv ", bytes, n)) << n;
    }
}

TEST_F(LogTest, HexDumpSplitsIntoGroupsOfEight) {
    const std::uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A null prefix prints as empty, and a zero length or a null buffer writes nothing, so the
    // file holds just the two lines of the nine bytes.
    HexDump(nullptr, bytes, 9);
    HexDump("x", bytes, 0);
    HexDump("x", nullptr, 5);
    auto lines = LogLines(m_dir / "log.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Message(lines[0]), Expected("", bytes, 8));
    EXPECT_EQ(Message(lines[1]), Expected("", bytes + 8, 1));
}

TEST_F(LogTest, SaveMemoryBlock) {
    const char data[] = "abc";
    auto file = m_dir / "block.bin";
    NUVMisc::SaveMemoryBlockAs(file.c_str(), data, 3);
    EXPECT_EQ(testsupport::ReadText(file), "abc");
    // A null block writes no file but leaves one error line in the log.
    NUVMisc::SaveMemoryBlockAs(file.c_str(), nullptr, 3);
    auto lines = LogLines(m_dir / "log.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Message(lines[0]), "Fehler: NUVMisc.SaveMemoryBlockAs No Memory to save.");
}

} // namespace
