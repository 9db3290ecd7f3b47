/*
 * Checks the lobby packet classes byte for byte: what building constructors write, which over-long
 * texts or chunks they empty, what IsValid accepts from received bytes, which class each wire type
 * gets, and how getters and setters treat a wrapped buffer. Each packet shown is a type byte, a
 * payload length byte and the payload, with numbers stored low byte first. Received bytes always
 * go through VisitPacket, which picks the class from the type byte, as the receiver does.
 */
#include "LogCapture.h"
#include "net/Packets.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the whole packet; GetSize includes the two header bytes as well as the payload.
Bytes Wire(const CPacket& packet) {
    return Bytes(packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
}

// Wraps bytes as the receiver does and answers IsValid.
int Valid(Bytes bytes) {
    // The vector is taken by value so its storage outlives the in-place wrap that VisitPacket
    // makes of bytes.data().
    return VisitPacket(bytes.data(), [](CPacket& packet) { return packet.IsValid(); });
}

std::string ClassOf(Bytes bytes) {
    return VisitPacket(bytes.data(),
                       [](CPacket& packet) { return std::string(packet.GetClassName()); });
}

// Worked numbers: receiver 300 is written 44, 1 (1*256 + 44) and the exit packet's 399 as 0x8f, 1.
// The length byte counts payload only: the create case has 7 fixed bytes, "a" and its NUL, and the
// empty password's NUL, giving 10. Exit, ready, denied and server message carry no sender field.
TEST(PacketTest, BuildingConstructorsWriteExactBytes) {
    struct Case {
        const char* what;
        Bytes actual;
        Bytes expected;
    };
    // The user case writes its text with the given length and no NUL: 2 bytes of client, 4 bytes
    // for 2, then 'z', payload 7.
    Case cases[] = {
        {"message", Wire(CPacketMessage(7, "hi")), {21, 5, 7, 0, 'h', 'i', 0}},
        {"private", Wire(CPacketPrivateMessage(7, 300, "x")), {22, 6, 7, 0, 44, 1, 'x', 0}},
        {"id", Wire(CPacketID(3, 0x01020304, "Bo")), {3, 9, 3, 0, 4, 3, 2, 1, 'B', 'o', 0}},
        {"exit", Wire(CPacketExit(399)), {255, 2, 0x8f, 1}},
        {"notify", Wire(CPacketNotify(1)), {63, 2, 1, 0}},
        {"confirm", Wire(CPacketConfirm(2)), {64, 2, 2, 0}},
        {"action",
         Wire(CPacketAction(5, 255, 0x11223344)),
         {60, 7, 5, 0, 255, 0x44, 0x33, 0x22, 0x11}},
        {"status", Wire(CPacketStatus(5, 0x100)), {30, 6, 5, 0, 0, 1, 0, 0}},
        {"away", Wire(CPacketAway(5, 0x40)), {32, 3, 5, 0, 0x40}},
        {"select", Wire(CPacketGameSelect(5, 258, 1, "pw")), {50, 8, 5, 0, 2, 1, 1, 'p', 'w', 0}},
        {"create",
         Wire(CPacketCreateGame(5, 0, 3, 8, "a", "")),
         {40, 10, 5, 0, 0, 0, 3, 8, 0, 'a', 0, 0}},
        {"hugestart",
         Wire(CPacketHugeStart(5, 10, 600, "")),
         {10, 11, 5, 0, 10, 0, 0, 0, 0x58, 2, 0, 0, 0}},
        {"huge", Wire(CPacketHuge(5, "abc", 3)), {11, 5, 5, 0, 'a', 'b', 'c'}},
        {"ready", Wire(CPacketHugeReady(0x01020304)), {12, 4, 4, 3, 2, 1}},
        {"init",
         Wire(CPacketInit(0, 9, 31, 0, 0)),
         {1, 16, 0, 0, 9, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"actionstring", Wire(CPacketActionString(1, 2, "ab")), {61, 6, 1, 0, 2, 'a', 'b', 0}},
        {"denied", Wire(CPacketDenied(14)), {62, 1, 14}},
        {"server", Wire(CPacketServerMessage("ok")), {23, 3, 'o', 'k', 0}},
        {"user", Wire(CPacketUser(1, 2, "z", 1)), {200, 7, 1, 0, 2, 0, 0, 0, 'z'}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Each limit fills a 255-byte packet exactly: 2 header bytes + fixed + limit + NUL, e.g. 2+2+250+1
// for the message. One character more is not cut short; the text is sent empty instead.
TEST(PacketTest, OverLongTextsAreSentEmpty) {
    struct Case {
        const char* what;
        std::size_t limit;
        std::size_t fixed; // payload bytes besides the text and its NUL
        std::function<Bytes(const std::string&)> build;
    };
    Case cases[] = {
        {"message", 250, 2,
         [](const std::string& t) { return Wire(CPacketMessage(1, t.c_str())); }},
        {"private", 248, 4,
         [](const std::string& t) { return Wire(CPacketPrivateMessage(1, 2, t.c_str())); }},
        {"id", 246, 6, [](const std::string& t) { return Wire(CPacketID(1, 0, t.c_str())); }},
        {"hugestart", 242, 10,
         [](const std::string& t) { return Wire(CPacketHugeStart(1, 10, 5, t.c_str())); }},
        {"select", 247, 5,
         [](const std::string& t) { return Wire(CPacketGameSelect(1, 2, 0, t.c_str())); }},
    };
    for (const auto& c : cases) {
        Bytes fits = c.build(std::string(c.limit, 'x'));
        EXPECT_EQ(fits[1], c.fixed + c.limit + 1) << c.what;
        EXPECT_LE(fits.size(), 255u) << c.what;
        // Then only the fixed bytes and a lone NUL remain, e.g. a length byte of 3 for the
        // message.
        Bytes tooLong = c.build(std::string(c.limit + 1, 'x'));
        EXPECT_EQ(tooLong[1], c.fixed + 1) << c.what;
        EXPECT_EQ(tooLong.back(), 0) << c.what;
    }
}

// The create payload is 7 fixed bytes plus two NUL-ended texts, so name and password together get
// 244 characters. 240+5+9 = 254 passes 253 and only the password goes; 245+9 = 254 empties both.
TEST(PacketTest, CreateGameTextLimits) {
    std::string name244(244, 'n');
    CPacketCreateGame full(1, 0, 3, 4, name244.c_str(), "");
    EXPECT_EQ(full.GetLength(), 253u);
    // Together too long: the password goes, the name stays.
    CPacketCreateGame together(1, 0, 3, 4, std::string(240, 'n').c_str(), "12345");
    EXPECT_EQ(std::string(together.GetName()), std::string(240, 'n'));
    EXPECT_STREQ(together.GetPassword(), "");
    EXPECT_EQ(together.GetLength(), 240u + 9u);
    // Name alone too long: both go.
    CPacketCreateGame tooLong(1, 0, 3, 4, std::string(245, 'n').c_str(), "pw");
    EXPECT_STREQ(tooLong.GetName(), "");
    EXPECT_STREQ(tooLong.GetPassword(), "");
    EXPECT_EQ(tooLong.GetLength(), 9u);
    EXPECT_EQ(tooLong.IsValid(), 1);
    // One-character name, empty password: the password is the NUL at packet
    // offset 11, the last byte (payload length 1 + 0 + 9).
    CPacketCreateGame small(1, 0, 3, 4, "a", "");
    EXPECT_EQ(small.GetLength(), 10u);
    // Pointer equality shows the password is read in place from the packet's own buffer.
    EXPECT_EQ(small.GetPassword(), reinterpret_cast<const char*>(small.GetBuffer() + 11));
    CPacketCreateGame withPassword(1, 0, 3, 4, "ab", "secret");
    EXPECT_STREQ(withPassword.GetPassword(), "secret");
    // Only an over-long name takes the password with it; an empty one does not.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        // A null name is written like an empty one; since it is not over-long, the password stays:
        // 0+6+9 = 15.
        CPacketCreateGame unnamed(1, 0, 3, 4, empty, "secret");
        EXPECT_STREQ(unnamed.GetName(), "");
        EXPECT_STREQ(unnamed.GetPassword(), "secret");
        EXPECT_EQ(unnamed.GetLength(), 6u + 9u);
        EXPECT_EQ(unnamed.IsValid(), 1);
    }
}

// The payload is a 2-byte sender plus the data: 251 bytes give 253 and a 255-byte packet, while
// 252 is logged and sent as the sender alone.
TEST(PacketTest, HugeChunkAboveLimitCarriesNoData) {
    LogCapture log;
    Bytes data(252, 1);
    CPacketHuge huge(4, data.data(), data.size());
    EXPECT_EQ(huge.GetLength(), 2u);
    EXPECT_EQ(huge.GetDataLength(), 0u);
    EXPECT_TRUE(log.Has("Fehler: PacketHuge.Konstruktor Too much data."));
    CPacketHuge most(4, data.data(), 251);
    EXPECT_EQ(most.GetLength(), 253u);
}

// The length byte must fit the type's layout exactly (init with 15, away with 4 and a create one
// byte longer all fail), texts must end in a NUL within it, and a value of 400, written 0x90, 1,
// is refused in every field the cases try. A type with no class, such as 7, passes.
TEST(PacketTest, ValidityOfReceivedPackets) {
    struct Case {
        const char* what;
        Bytes bytes;
        int valid;
    };
    Case cases[] = {
        {"init", {1, 16, 0, 0, 9, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"init length 15", {1, 15, 0, 0, 9, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"init assigned 400", {1, 16, 0, 0, 0x90, 1, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"init word 400", {1, 16, 0x90, 1, 1, 0, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"join", {2, 5, 7, 0, 'A', 'b', 0}, 1},
        {"join client 400", {2, 5, 0x90, 1, 'A', 'b', 0}, 0},
        {"join without NUL", {2, 4, 7, 0, 'A', 'b'}, 0},
        {"join text shorter than length", {2, 6, 7, 0, 'A', 0, 'b', 0}, 0},
        {"ping", {9, 6, 0, 0, 1, 2, 3, 4}, 1},
        {"ping short", {9, 5, 0, 0, 1, 2, 3}, 0},
        {"remove buddy", {34, 4, 1, 0, 2, 0}, 1},
        {"remove buddy 400", {34, 4, 1, 0, 0x90, 1}, 0},
        {"message", {21, 3, 1, 0, 0}, 1},
        {"private receiver 400", {22, 5, 1, 0, 0x90, 1, 0}, 0},
        {"server message", {23, 1, 0}, 1},
        {"server message empty payload", {23, 0}, 0},
        {"status", {30, 6, 1, 0, 1, 0, 0, 0}, 1},
        {"away", {32, 3, 1, 0, 0x10}, 1},
        {"away length 4", {32, 4, 1, 0, 0x10, 0}, 0},
        {"create", {40, 10, 5, 0, 1, 0, 3, 8, 0, 'a', 0, 0}, 1},
        {"create max 400", {40, 10, 5, 0, 1, 0, 3, 0x90, 1, 'a', 0, 0}, 0},
        {"create no password NUL", {40, 9, 5, 0, 1, 0, 3, 8, 0, 'a', 0}, 0},
        {"create length one more", {40, 11, 5, 0, 1, 0, 3, 8, 0, 'a', 0, 0, 0}, 0},
        {"create truncated", {40, 3, 5, 0, 1}, 0},
        {"destroy", {42, 2, 1, 0}, 1},
        {"start", {43, 4, 1, 0, 'p', 0}, 1},
        {"select", {50, 6, 1, 0, 1, 0, 0, 0}, 1},
        {"select no password", {50, 5, 1, 0, 1, 0, 0}, 0},
        {"action", {60, 7, 1, 0, 1, 3, 0, 0, 0}, 1},
        {"action string", {61, 6, 1, 0, 2, 'a', 'b', 0}, 1},
        {"denied", {62, 1, 11}, 1},
        {"notify", {63, 2, 1, 0}, 1},
        {"confirm 400", {64, 2, 0x90, 1}, 0},
        {"huge", {11, 2, 1, 0}, 1},
        {"huge without sender", {11, 1, 1}, 0},
        {"user", {200, 6, 1, 0, 1, 0, 0, 0}, 1},
        {"user ex receiver 400", {201, 8, 1, 0, 0x90, 1, 1, 0, 0, 0}, 0},
        {"exit", {255, 2, 5, 0}, 1},
        {"exit length 3", {255, 3, 5, 0, 0}, 0},
        {"unknown type 7", {7, 1, 99}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Valid(c.bytes), c.valid) << c.what;
}

// Only the type byte decides; {7, 0} has no payload yet still gets a class.
TEST(PacketTest, WireTypesChooseTheirClass) {
    EXPECT_EQ(ClassOf({7, 0}), "CPacketUnknown");
    EXPECT_EQ(ClassOf({2, 3, 1, 0, 0}), "CPacketJoin");
    // Only this process builds ready packets; from the wire it is unknown.
    EXPECT_EQ(ClassOf({12, 4, 1, 0, 0, 0}), "CPacketUnknown");
}

// Wrapping copies nothing: the ping value reads 78 56 34 12 as 0x12345678, and
// SetClientNumber(0x0102) writes 2, 1 straight into the caller's vector.
TEST(PacketTest, WrappedGettersAndSettersWorkInPlace) {
    Bytes ping = {9, 6, 0, 0, 0x78, 0x56, 0x34, 0x12};
    CPacketPing packet(ping.data());
    EXPECT_EQ(packet.GetPingValue(), 0x12345678u);
    packet.SetClientNumber(0x0102);
    EXPECT_EQ(ping[2], 2);
    EXPECT_EQ(ping[3], 1);
    // Fields a class does not have answer neutrally and are never written.
    EXPECT_EQ(packet.GetGameNumber(), 0);
    EXPECT_STREQ(packet.GetName(), "");
    packet.SetGameNumber(9);
    // SetGameNumber on a ping changed nothing; only the client number differs from the start.
    EXPECT_EQ(ping, (Bytes{9, 6, 2, 1, 0x78, 0x56, 0x34, 0x12}));

    Bytes create = {40, 11, 5, 0, 0x03, 0x01, 3, 0x2c, 0x01, 'a', 0, 0};
    CPacketCreateGame game(create.data());
    // Bytes 0x03, 0x01 give 0x103 = 259.
    EXPECT_EQ(game.GetGameNumber(), 0x103);
    EXPECT_EQ(game.GetMaxPlayers(), 0x2c); // readers take the low byte
}

// The join's length of 3 covers 'A' but no NUL, so the name reads "" rather than running on into
// 'B', 'C'. The action's length covers the sender and the one-byte type, not the 4-byte value.
TEST(PacketTest, GettersNeverReadPastAShortPacket) {
    // A text without its NUL and a field beyond the length answer neutrally.
    Bytes join = {2, 3, 7, 0, 'A', 'B', 'C'};
    CPacketJoin packet(join.data());
    EXPECT_STREQ(packet.GetName(), "");
    Bytes action = {60, 3, 1, 0, 2};
    CPacketAction shortAction(action.data());
    EXPECT_EQ(shortAction.GetActionType(), 2);
    EXPECT_EQ(shortAction.GetActionValue(), 0u);
}

// Log writes a header line and a hex dump; for client 7 and "A" the payload is 07 00 41 00, length
// 4, and Position and MaxSize both read 6, the full packet size.
TEST(PacketTest, NullWrapLogsAndLogWritesHeaderAndDump) {
    LogCapture log;
    CPacketMessage none(static_cast<std::uint8_t*>(nullptr));
    EXPECT_TRUE(log.Has("Fehler: Packet.Konstruktor Null Pointer Exception."));
    EXPECT_EQ(none.GetType(), 0);
    EXPECT_STREQ(none.GetMessageText(), "");

    log.Clear();
    CPacketMessage message(7, "A");
    message.Log();
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Status: Packet.Log CPacketMessage Typ:21 Länge:4 Status:0x00000002 Position:6 "
              "MaxSize:6.");
    EXPECT_EQ(lines[1].substr(0, 19), "Status: Packet.Log ");
    EXPECT_NE(lines[1].find(" - 07 00 41 00 "), std::string::npos) << lines[1];
}

} // namespace
