/*
 * Exercises WriteFileReplacing and ReadWholeFile in a fresh temporary folder for each test. A
 * write must end with either the new contents or the old file untouched, and no temporary file may
 * be left over; FileCount checks this by counting folder entries. Links are written through,
 * devices and fifos are written into, and folders are refused. The optional why string receives
 * the reason for a failure.
 */
#include "SafeFile.h"

#include "TempDir.h"
#include "TestData.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

// A view over the string's own bytes with no copy; it stays valid only while the string lives,
// which for each call here is the whole statement.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Counts every entry, files and folders alike, so a leftover temporary file raises the count.
std::size_t FileCount(const std::filesystem::path& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++count;
    return count;
}

TEST(SafeFile, WritesANewFileAndReplacesAnOldOne) {
    TempDir dir;
    ASSERT_TRUE(WriteFileReplacing(dir / "map.tsd", Bytes("first")));
    EXPECT_EQ(ReadText(dir / "map.tsd"), "first");
    ::chmod((dir / "map.tsd").c_str(), 0640);
    ASSERT_TRUE(WriteFileReplacing(dir / "map.tsd", Bytes("second, longer")));
    EXPECT_EQ(ReadText(dir / "map.tsd"), "second, longer");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "map.tsd").c_str(), &st), 0);
    // Replacing keeps the permission bits 0640 that were set on the old file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_TRUE(WriteFileReplacing(dir / "map.tsd", Bytes("")));
    EXPECT_EQ(ReadText(dir / "map.tsd"), "");
    // After three replacements there is still one entry, so no temporary copy survived.
    EXPECT_EQ(FileCount(dir.path()), 1u);
}

// Writes beyond the file size limit fail (EFBIG), which even root cannot
// ignore: the write fails in the middle of the temporary file.
TEST(SafeFile, AFailedWriteLeavesThePreviousFile) {
    TempDir dir;
    WriteText(dir / "map.tsd", "the old map");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that going past the limit makes the write return an error instead of
    // ending the process; only the soft limit is lowered, to 4096 bytes.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = WriteFileReplacing(dir / "map.tsd", Bytes(std::string(100000, 'x')));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadText(dir / "map.tsd"), "the old map");
    EXPECT_EQ(FileCount(dir.path()), 1u) << "the temporary file was left behind";
}

TEST(SafeFile, AMissingFolderOrATargetThatIsAFolderFails) {
    TempDir dir;
    EXPECT_FALSE(WriteFileReplacing(dir / "gone" / "map.tsd", Bytes("x")));
    std::filesystem::create_directory(dir / "folder");
    WriteText(dir / "folder" / "inside", "kept");
    EXPECT_FALSE(WriteFileReplacing(dir / "folder", Bytes("x")));
    EXPECT_EQ(ReadText(dir / "folder" / "inside"), "kept");
    // The one entry left is the folder itself.
    EXPECT_EQ(FileCount(dir.path()), 1u);
}

TEST(SafeFile, ReadWholeFileHonoursItsLimit) {
    TempDir dir;
    WriteText(dir / "ten", "0123456789");
    // The limit is inclusive: a ten-byte file reads with limit 10 and fails with 9.
    auto exact = ReadWholeFile(dir / "ten", 10);
    ASSERT_TRUE(exact);
    EXPECT_EQ(std::string(exact->begin(), exact->end()), "0123456789");
    EXPECT_FALSE(ReadWholeFile(dir / "ten", 9));
    EXPECT_FALSE(ReadWholeFile(dir / "missing", 100));
    EXPECT_FALSE(ReadWholeFile(dir.path(), 100));
    WriteText(dir / "empty", "");
    // An empty file reads with limit 0 and yields an empty result rather than none.
    auto empty = ReadWholeFile(dir / "empty", 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

} // namespace

// Saving onto a link keeps the link; special files are written into or
// refused, never replaced.
TEST(SafeFile, WritesThroughLinksIntoDevicesAndFifosAndRefusesFolders) {
    TempDir dir;
    std::filesystem::create_directory(dir / "maps");
    WriteText(dir / "maps" / "real.tsd", "old");
    std::filesystem::create_symlink("maps/real.tsd", dir / "link.tsd");
    std::string why;
    // The link must stay a link while its target gains the contents, with no extra file beside the
    // target.
    ASSERT_TRUE(WriteFileReplacing(dir / "link.tsd", Bytes("new"), &why)) << why;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.tsd"));
    EXPECT_EQ(ReadText(dir / "maps" / "real.tsd"), "new");
    EXPECT_EQ(FileCount(dir / "maps"), 1u);

    EXPECT_TRUE(WriteFileReplacing("/dev/null", Bytes("gone"), &why)) << why;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string received;
    // Opening a fifo for writing blocks until a reader opens it, so the reader runs on its own
    // thread and is joined before its result is checked.
    std::thread reader([&] { received = ReadText(dir / "pipe"); });
    EXPECT_TRUE(WriteFileReplacing(dir / "pipe", Bytes("piped"), &why)) << why;
    reader.join();
    EXPECT_EQ(received, "piped");

    std::filesystem::create_symlink("maps", dir / "to-maps");
    // A link that leads to a folder is refused like the folder itself, and the folder stays in
    // place.
    EXPECT_FALSE(WriteFileReplacing(dir / "to-maps", Bytes("x"), &why));
    EXPECT_EQ(why, "is a folder");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "maps"));
}

TEST(SafeFile, ReadFailuresSayWhy) {
    TempDir dir;
    WriteText(dir / "ten", "0123456789");
    std::string why;
    EXPECT_FALSE(ReadWholeFile(dir / "ten", 9, &why));
    // The size failure names the limit that was exceeded.
    EXPECT_EQ(why, "is larger than 9 bytes (the limit)");
    EXPECT_FALSE(ReadWholeFile(dir.path(), 9, &why));
    EXPECT_EQ(why, "is a folder");
    EXPECT_FALSE(ReadWholeFile(dir / "missing", 9, &why));
    EXPECT_EQ(why, "No such file or directory");
}
