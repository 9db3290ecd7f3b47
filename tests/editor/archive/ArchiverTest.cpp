/*
 * Tests the archive container C API through unique_ptr handles that call the API's own release
 * functions. Each fixture writes a small zip holding a directory entry, a text file, a 70000-byte
 * patterned file and an empty file, then appends it to a fresh container. The tests open files by
 * name and read them in pieces. They check name matching across case and separators, reads at end
 * of file, read positions per file handle, files that outlive their container, repeated and
 * overriding appends, and the values returned for null handles and bad archives.
 */
#include "Archiver.h"

#include "TempDir.h"
#include "TestZip.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

struct ContainerDeleter {
    void operator()(ArcContainerObject* c) const { arc_ReleaseContainer(c); }
};
struct FileDeleter {
    void operator()(ArcFileObject* f) const { arc_ReleaseFile(f); }
};
using Container = std::unique_ptr<ArcContainerObject, ContainerDeleter>;
using File = std::unique_ptr<ArcFileObject, FileDeleter>;

// The i / 251 term shifts the sequence every 251 bytes. This keeps it from simply repeating with
// the 256-byte period of i * 7, so bytes read from a wrong offset are more likely to differ: i =
// 251 gives (1757 + 1) & 0xFF = 222, not 221.
std::string Pattern(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += static_cast<char>((i * 7 + i / 251) & 0xFF);
    return text;
}

// Appends only the `got` bytes of each read, so a short last piece ends the string at the file's
// length; zero and a negative result both end the loop.
std::string ReadAll(ArcFile file, int64_t piece) {
    std::string out;
    std::string buffer(static_cast<std::size_t>(piece), '\0');
    for (;;) {
        int64_t got = arc_Read(file, buffer.data(), piece);
        if (got <= 0)
            break;
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return out;
}

class ArchiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The "Scripts/" entry is a directory, so the tests can check that a directory name opens
        // no file; the ASSERTs stop the test when the zip cannot be written or appended.
        ASSERT_TRUE(testzip::WriteZip(m_dir / "game.cpr",
                                      {{"Scripts/", ""},
                                       {"Scripts/StadtBild.INI", "[Maps]\r\nCount=3\r\n"},
                                       {"iso/towns/0.aim", m_picture},
                                       {"empty.txt", ""}}));
        m_container.reset(arc_CreateContainerEx("nyx2d", 1));
        ASSERT_TRUE(m_container);
        ASSERT_EQ(arc_AppendArchive(m_container.get(), (m_dir / "game.cpr").c_str()), 1);
    }

    testsupport::TempDir m_dir;
    std::string m_picture = Pattern(70000);
    Container m_container;
};

// Each spelling differs from the stored name only by case, backslashes, a leading "./" or a
// leading separator, and must open the same 17-byte entry.
TEST_F(ArchiverTest, NamesMatchWhateverTheirCaseAndSeparators) {
    for (const char* name :
         {"Scripts/StadtBild.INI", "scripts/stadtbild.ini", "SCRIPTS\\STADTBILD.INI",
          "./scripts/StadtBild.ini", "\\Scripts/stadtbild.ini"}) {
        File file(arc_CreateFile(m_container.get(), name));
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(arc_FileLength(file.get()), 17) << name;
        EXPECT_EQ(ReadAll(file.get(), 64), "[Maps]\r\nCount=3\r\n") << name;
    }
}

TEST_F(ArchiverTest, MissingNamesAndDirectoriesGiveNoFile) {
    // "0.aim" is only a last path component, "scripts" and "scripts/" name the directory entry,
    // and the empty name names nothing, so each must give null.
    for (const char* name : {"scripts/StadtDaten.ini", "scripts", "scripts/", "", "0.aim"})
        EXPECT_EQ(arc_CreateFile(m_container.get(), name), nullptr) << name;
}

TEST_F(ArchiverTest, ReadsInPiecesAndStopsAtTheEnd) {
    // Pieces of 1, 1000 and 1024 take many reads, 70000 fits the file exactly, and 100000 is
    // larger than it, so one read returns only 70000; a read after the end then returns 0.
    for (int64_t piece : {1, 1000, 1024, 70000, 100000}) {
        File file(arc_CreateFile(m_container.get(), "iso/towns/0.aim"));
        ASSERT_TRUE(file);
        EXPECT_EQ(arc_FileLength(file.get()), 70000);
        EXPECT_EQ(ReadAll(file.get(), piece), m_picture) << piece;
        char byte = 0;
        EXPECT_EQ(arc_Read(file.get(), &byte, 1), 0);
    }
    File empty(arc_CreateFile(m_container.get(), "empty.txt"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(arc_FileLength(empty.get()), 0);
}

TEST_F(ArchiverTest, TwoFilesOfOneContainerReadIndependently) {
    // a reads 20 bytes before b reads 10. b still gets bytes 0..9 and a's second read bytes
    // 10..19, so each file handle keeps its own position.
    File a(arc_CreateFile(m_container.get(), "iso/towns/0.aim"));
    File b(arc_CreateFile(m_container.get(), "iso/towns/0.aim"));
    char first[10], second[10];
    ASSERT_EQ(arc_Read(a.get(), first, 10), 10);
    ASSERT_EQ(arc_Read(a.get(), first, 10), 10);
    ASSERT_EQ(arc_Read(b.get(), second, 10), 10);
    EXPECT_EQ(std::string(second, 10), m_picture.substr(0, 10));
    EXPECT_EQ(std::string(first, 10), m_picture.substr(10, 10));
}

TEST_F(ArchiverTest, AnOpenFileOutlivesItsContainer) {
    File file(arc_CreateFile(m_container.get(), "iso/towns/0.aim"));
    m_container.reset();
    EXPECT_EQ(ReadAll(file.get(), 4096), m_picture);
}

// Appending the same path a second time returns 0, and entries added by the first append stay
// readable.
TEST_F(ArchiverTest, AppendingTheSameArchiveAgainAddsNothing) {
    // A caller that appends while the answer is non-zero stops here.
    EXPECT_EQ(arc_AppendArchive(m_container.get(), (m_dir / "game.cpr").c_str()), 0);
    EXPECT_TRUE(File(arc_CreateFile(m_container.get(), "empty.txt")));
}

TEST_F(ArchiverTest, TheArchiveAppendedLastWins) {
    // The patch names the same entry in lower case, so name matching makes it replace the earlier
    // one; entries found only in the first archive stay reachable.
    ASSERT_TRUE(testzip::WriteZip(m_dir / "patch.cpr", {{"scripts/stadtbild.ini", "patched"}}));
    ASSERT_EQ(arc_AppendArchive(m_container.get(), (m_dir / "patch.cpr").c_str()), 1);
    File file(arc_CreateFile(m_container.get(), "Scripts/StadtBild.ini"));
    EXPECT_EQ(ReadAll(file.get(), 100), "patched");
    EXPECT_TRUE(File(arc_CreateFile(m_container.get(), "iso/towns/0.aim")));
}

// A missing file, a text file, a folder and a null container are all refused with 0; every call
// given a null handle answers null or -1; the release functions are called with null.
TEST(ArchiverFailures, BadArchivesAndHandlesAnswerFailure) {
    testsupport::TempDir dir;
    { std::ofstream(dir / "text.cpr") << "not a zip file at all"; }
    Container container(arc_CreateContainerEx("nyx2d", 1));
    EXPECT_EQ(arc_AppendArchive(container.get(), (dir / "missing.cpr").c_str()), 0);
    EXPECT_EQ(arc_AppendArchive(container.get(), (dir / "text.cpr").c_str()), 0);
    EXPECT_EQ(arc_AppendArchive(container.get(), dir.path().c_str()), 0);
    EXPECT_EQ(arc_AppendArchive(nullptr, (dir / "text.cpr").c_str()), 0);
    EXPECT_EQ(arc_CreateFile(container.get(), "anything"), nullptr);
    EXPECT_EQ(arc_CreateFile(nullptr, "anything"), nullptr);
    EXPECT_EQ(arc_CreateContainerEx(nullptr, 1), nullptr);
    EXPECT_EQ(arc_FileLength(nullptr), -1);
    char byte;
    EXPECT_EQ(arc_Read(nullptr, &byte, 1), -1);
    arc_ReleaseFile(nullptr);
    arc_ReleaseContainer(nullptr);
    EXPECT_EQ(cpr_OpenArchiveRO((dir / "text.cpr").c_str()), nullptr);
    EXPECT_EQ(arc_CreateMemMapped(container.get(), "anything"), nullptr);
}

} // namespace
