/*
 * Checks WriteFileSafely on each kind of path it can meet. A plain file is replaced and keeps its
 * permission bits. A chain of symbolic links is written through to the final target while every
 * link stays a link, and a dangling link creates the file it names. Devices and FIFOs are written
 * in place. A folder, reached directly or through a link, is refused, as is a path under a missing
 * folder, and the reason goes into the out string. Each test works inside its own TempDir.
 */
#include "platform/SafeFile.h"

#include "TempDir.h"
#include "TestData.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::WriteFileSafely;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

namespace fs = std::filesystem;

TEST(LobbySafeFile, ReplacesFilesAndWritesThroughLinks) {
    TempDir dir;
    // The file gets an uncommon mode, 0640, so the stat below shows the mode was carried over to
    // the replacement.
    WriteText(dir / "local.inf", "old");
    ::chmod((dir / "local.inf").c_str(), 0640);
    fs::create_directory(dir / "real");
    WriteText(dir / "real" / "target.inf", "old target");
    fs::create_symlink("real/target.inf", dir / "link.inf");
    // chain.inf points at link.inf, which points into real/, so this write must follow two links.
    fs::create_symlink("link.inf", dir / "chain.inf");
    fs::create_symlink("real/new.inf", dir / "dangling.inf");

    std::string why;
    ASSERT_TRUE(WriteFileSafely(dir / "local.inf", "new", &why)) << why;
    EXPECT_EQ(ReadText(dir / "local.inf"), "new");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "local.inf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_TRUE(WriteFileSafely(dir / "chain.inf", "through two links", &why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "chain.inf"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.inf"));
    EXPECT_EQ(ReadText(dir / "real" / "target.inf"), "through two links");

    ASSERT_TRUE(WriteFileSafely(dir / "dangling.inf", "made", &why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.inf"));
    // real/ should now hold only target.inf and new.inf, so a count of 2 shows no file was left
    // behind.
    EXPECT_EQ(ReadText(dir / "real" / "new.inf"), "made");
    // No temporary file was left anywhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 2);
}

TEST(LobbySafeFile, DevicesAndFifosAreWrittenIntoFoldersRefused) {
    TempDir dir;
    std::string why;
    EXPECT_TRUE(WriteFileSafely("/dev/null", "gone", &why)) << why;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing blocks until a reader opens it. The reader therefore runs on its
    // own thread and is joined after the write.
    std::thread reader([&] { received = ReadText(dir / "pipe"); });
    EXPECT_TRUE(WriteFileSafely(dir / "pipe", "through the pipe", &why)) << why;
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));

    fs::create_directory(dir / "folder");
    WriteText(dir / "folder" / "inside", "kept");
    fs::create_symlink("folder", dir / "to-folder");
    // A link to a folder gets the same refusal as the folder itself. The file inside is checked
    // afterwards to show it was left untouched.
    for (const char* name : {"folder", "to-folder"}) {
        EXPECT_FALSE(WriteFileSafely(dir / name, "x", &why)) << name;
        EXPECT_EQ(why, "is a folder");
    }
    EXPECT_EQ(ReadText(dir / "folder" / "inside"), "kept");
    EXPECT_FALSE(WriteFileSafely(dir / "no" / "such.inf", "x", &why));
    // For a missing parent folder the reason is the system's own error text.
    EXPECT_EQ(why, "No such file or directory");
}
