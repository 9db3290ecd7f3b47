/*
 * Tests HugeData, which holds large blocks that travel in pieces, both on its own and with a
 * Bundle whose Output appends every written byte. Outgoing blocks are built with Begin and the Put
 * methods and then split by Send. Incoming blocks are announced with Set and filled with Add until
 * they reach exactly the announced length. They are then read back with the Read methods or
 * written with SaveAs. The tests also check refusals of bad input, file name rules, symlinks on
 * save, and the handle lookup that lets a ready packet find its live object.
 */
#include "net/HugeData.h"

#include "LogCapture.h"
#include "net/Bundle.h"
#include "net/Packets.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class Output : public BundleOutput {
public:
    // Appends every write to one buffer so the bundle's bytes can be checked by offset.
    int Write(const std::uint8_t* data, std::size_t count, std::size_t& unsent) override {
        bytes.insert(bytes.end(), data, data + count);
        unsent = 0;
        return 0;
    }
    Bytes bytes;
};

TEST(HugeDataTest, SendCutsTheBlockIntoChunksOf251) {
    LogCapture log;
    Output output;
    Bundle bundle;
    bundle.SetOutput(&output);
    bundle.SetClientNumber(4);
    HugeData data;
    // 300 words make 600 bytes, which Send cuts into 251 + 251 + 98.
    data.Begin(4, kHugeGameInfo, 600);
    for (int i = 0; i < 300; ++i)
        data.PutWord(static_cast<std::uint16_t>(i));
    data.Send(bundle);
    // One bundle: start packet, then chunks of 251, 251 and 98 bytes.
    const Bytes& b = output.bytes;
    // The count byte 4 covers the start packet and three chunks; the start packet takes the next
    // 13 bytes.
    ASSERT_EQ(b[0], 4);
    EXPECT_EQ(Bytes(b.begin() + 1, b.begin() + 14),
              (Bytes{10, 11, 4, 0, 10, 0, 0, 0, 0x58, 2, 0, 0, 0}));
    std::size_t at = 14;
    for (unsigned chunk : {251u, 251u, 98u}) {
        // Each chunk packet's second byte is its chunk length plus 2, and the next packet starts
        // chunk length plus 4 further on.
        ASSERT_EQ(b[at], 11);
        EXPECT_EQ(b[at + 1], chunk + 2);
        at += chunk + 4;
    }
    EXPECT_EQ(at, b.size());
    // Send leaves the offset back at 0.
    EXPECT_EQ(data.GetOffset(), 0u);
}

TEST(HugeDataTest, GameInfoBlockAndItsReaders) {
    HugeData data;
    data.Begin(1, kHugeGameInfo, 5);
    // A word plus "ab" with its terminator fill exactly the 5 announced bytes, so the later byte
    // is dropped.
    data.PutWord(5);
    data.PutString("ab");
    EXPECT_EQ(data.GetFilled(), 5u);
    data.PutByte(9); // full: nothing more is written
    EXPECT_EQ(data.GetFilled(), 5u);

    HugeData received;
    received.Set(1, kHugeGameInfo, 5, "");
    ASSERT_EQ(received.Add(5, data.GetBlock()), 1);
    // Reads follow the write order; once the block is used up, ReadString gives null and ReadWord
    // gives 0.
    EXPECT_EQ(received.ReadWord(), 5);
    EXPECT_STREQ(received.ReadString(), "ab");
    EXPECT_EQ(received.ReadString(), nullptr);
    EXPECT_EQ(received.ReadWord(), 0);
}

TEST(HugeDataTest, StringWithoutNulInsideTheBlockIsNotRead) {
    HugeData data;
    data.Set(1, kHugeGameInfo, 3, "");
    // Three bytes with no terminator inside the block yield no string.
    ASSERT_EQ(data.Add(3, "abc"), 1);
    EXPECT_EQ(data.ReadString(), nullptr);
}

TEST(HugeDataTest, AddRefusals) {
    LogCapture log;
    HugeData data;
    // Add with no announced block is refused and logged.
    EXPECT_EQ(data.Add(1, "x"), 0);
    EXPECT_TRUE(log.Has("Fehler: HugeData.Add Kein Packet im Aufbau."));

    data.Set(2, kHugeGameInfo, 4, "");
    // Add returns 0 while the block is short, refuses a piece that would pass the announced 4
    // bytes, and returns 1 for the piece that fills it exactly.
    EXPECT_EQ(data.Add(3, "abc"), 0);
    EXPECT_EQ(data.Add(3, "def"), 0); // would overflow: dropped
    EXPECT_TRUE(log.Has("Fehler: HugeData.Add Zu viel Data für das Packet im Aufbau."));
    EXPECT_EQ(data.Add(1, "g"), 1); // an exact fit still completes
    EXPECT_EQ(std::memcmp(data.GetBlock(), "abcg", 4), 0);
}

TEST(HugeDataTest, SecondStartAbandonsTheFirst) {
    LogCapture log;
    HugeData data;
    data.Set(2, kHugeGameInfo, 4, "one");
    data.Add(2, "ab");
    // Set over a half-filled block logs the clash and restarts at offset 0 with the new sender and
    // name.
    data.Set(3, kHugeGameInfo, 2, "two");
    EXPECT_TRUE(log.Has("Fehler: HugeData.Set Es war schon ein Packet im Aufbau."));
    EXPECT_EQ(data.GetOffset(), 0u);
    EXPECT_EQ(data.GetSender(), 3);
    EXPECT_STREQ(data.GetName(), "two");
    EXPECT_EQ(data.Add(2, "cd"), 1);
}

TEST(HugeDataTest, AnnouncedLengthAboveTheBoundAllocatesNothing) {
    LogCapture log;
    HugeData data;
    // An announced length above limits::kMaxHugeTransfer allocates no block, so Add has nowhere to
    // write; the limit itself is still allowed.
    data.Set(2, kHugeFile, 0xffffffffu, "big");
    EXPECT_EQ(data.GetBlock(), nullptr);
    EXPECT_TRUE(log.Has("Fehler: HugeData.Set Zu viele Daten angekündigt (4294967295 Bytes)."));
    EXPECT_EQ(data.Add(10, "0123456789"), 0);
    EXPECT_TRUE(log.Has("Fehler: HugeData.Add Kein Speicher für Packet im Aufbau."));
    data.Set(2, kHugeFile, limits::kMaxHugeTransfer, "most");
    EXPECT_NE(data.GetBlock(), nullptr);
}

TEST(HugeDataTest, FilesAreNeverSent) {
    LogCapture log;
    Output output;
    Bundle bundle;
    bundle.SetOutput(&output);
    bundle.SetClientNumber(1);
    HugeData data;
    // A file block can be built, but Send writes nothing for it and logs the wrong type.
    data.Begin(1, kHugeFile, 3);
    data.PutString("ab");
    data.Send(bundle);
    EXPECT_TRUE(output.bytes.empty());
    EXPECT_TRUE(log.Has("Fehler: HugeData.Konstruktor Falscher Typ."));
}

TEST(HugeDataTest, SafeFileNames) {
    struct Case {
        const char* name;
        bool safe;
    };
    std::string longName(limits::kMaxSaveNameLength + 1, 'a');
    // A name passes only if it is non-empty, within the length limit, does not start with a dot,
    // and contains no slash, backslash, colon or newline; null is refused.
    Case cases[] = {
        {"map.gmf", true},
        {"Karte 1.txt", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {"/etc/passwd", false},
        {"x\ny", false},
        {longName.c_str(), false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeFileName(c.name), c.safe) << (c.name ? c.name : "null");
}

TEST(HugeDataTest, SaveAsWritesOnlyPlainNamesInTheFolder) {
    LogCapture log;
    testsupport::TempDir dir;
    testsupport::ScopedCurrentDir inside(dir.path());
    HugeData data;
    data.Set(1, kHugeFile, 3, "../escape.txt");
    data.Add(3, "abc");
    // Given null, SaveAs is refused with the unsafe-name log, and nothing appears above the
    // folder.
    EXPECT_EQ(data.SaveAs(nullptr), 0);
    EXPECT_TRUE(log.Has("Fehler: HugeData.SaveAs Unzulässiger Dateiname."));
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.txt"));

    // An explicit plain name is written in the current directory.
    EXPECT_EQ(data.SaveAs("ok.bin"), 1);
    EXPECT_EQ(testsupport::ReadText(dir / "ok.bin"), "abc");

    // A link planted under the name must not carry the write elsewhere.
    testsupport::TempDir outside;
    testsupport::WriteText(outside / "target", "keep");
    // A symlink already under the target name makes SaveAs fail and leaves the linked file
    // unchanged.
    std::filesystem::create_symlink(outside / "target", dir / "link.bin");
    EXPECT_EQ(data.SaveAs("link.bin"), 0);
    EXPECT_EQ(testsupport::ReadText(outside / "target"), "keep");

    HugeData empty;
    // An object that never received data has no block to save.
    EXPECT_EQ(empty.SaveAs("x.bin"), 0);
    EXPECT_TRUE(log.Has("Fehler: NUVMisc.SaveMemoryBlockAs No Memory to save."));
}

TEST(HugeDataTest, HandlesNameLiveObjectsOnly) {
    std::uint32_t handle;
    {
        HugeData data;
        // A handle is nonzero and maps back to its object while the object lives, also through a
        // ready packet; after destruction the handle finds nothing.
        handle = data.GetHandle();
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(HugeData::FromHandle(handle), &data);
        CPacketHugeReady ready(handle);
        EXPECT_EQ(ready.GetData(), &data);
    }
    EXPECT_EQ(HugeData::FromHandle(handle), nullptr);
}

TEST(HugeDataTest, LogLine) {
    LogCapture log;
    HugeData data;
    // A fresh object logs every field as zero, a null pointer and an empty name.
    data.Log();
    EXPECT_TRUE(log.Has("Status: HugeData.Log Sender:0 Type:0 Length:0 Offset:0 "
                        "Pointer:0x00000000 Name:."));
}

} // namespace
