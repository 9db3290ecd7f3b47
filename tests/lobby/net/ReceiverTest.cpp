/*
 * Drives BundleReceiver with byte streams cut in many ways and checks what it hands on. A bundle
 * is one count byte followed by that many packets; the receiver keeps an unfinished packet at its
 * buffer start, remembers how many packets it still owes, and calls PacketProc for each valid one.
 * By default refused packets are logged to the shared log and skipped, while a ReceiveLog sink
 * with the Close policy ends the stream instead. Tests feed either through Space and Process or
 * through Feed.
 */
#include "LogCapture.h"
#include "TestPeer.h"
#include "net/BundleReceiver.h"
#include "net/Packets.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Records every packet it is handed, as type and payload.
class Recorder : public PacketReceiver {
public:
    // Keeps a copy of each packet, header included; answering 0 for stopType makes the receiver
    // drop the rest of the read, as StopsDropTheRestOfTheData checks.
    int PacketProc(CPacket& packet) override {
        packets.emplace_back(packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
        return packet.GetType() == stopType ? 0 : 1;
    }
    // Counts the receiver's calls; the invalid-packet test expects one per refused packet.
    void Log() override { ++logs; }
    std::vector<Bytes> packets;
    int stopType = -1;
    int logs = 0;
};

// Writes into the receiver's free space, then processes that many bytes. The assertion keeps the
// copy inside SpaceSize, and an empty slice skips memcpy, since data() of an empty vector may be
// null.
void Feed(BundleReceiver& receiver, Recorder& recorder, const Bytes& bytes) {
    ASSERT_LE(bytes.size(), receiver.SpaceSize());
    if (!bytes.empty())
        std::memcpy(receiver.Space(), bytes.data(), bytes.size());
    receiver.Process(bytes.size(), recorder, false);
}

const Bytes kJoin = {2, 6, 5, 0, 'A', 'n', 'n', 0};
const Bytes kAway = {32, 3, 5, 0, 0x10};
const Bytes kMessage = {21, 5, 5, 0, 'h', 'i', 0};
const Bytes kExit = {255, 2, 5, 0};

// Three reads over every pair of cut points, 0 <= cut <= cut2 <= 28, including empty reads, cuts
// inside headers and an empty bundle whose count is 0. Each split must give the same four packets
// and leave nothing buffered or owed.
TEST(ReceiverTest, EveryCutPointGivesTheSamePackets) {
    Bytes stream = MakeBundle({kJoin, kAway});
    Bytes second = MakeBundle({kMessage});
    Bytes empty = MakeBundle({});
    Bytes third = MakeBundle({kExit});
    for (const Bytes* part : {&second, &empty, &third})
        stream.insert(stream.end(), part->begin(), part->end());
    std::vector<Bytes> expected = {kJoin, kAway, kMessage, kExit};

    LogCapture log;
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        for (std::size_t cut2 = cut; cut2 <= stream.size(); ++cut2) {
            BundleReceiver receiver;
            Recorder recorder;
            Feed(receiver, recorder, Bytes(stream.begin(), stream.begin() + cut));
            Feed(receiver, recorder, Bytes(stream.begin() + cut, stream.begin() + cut2));
            Feed(receiver, recorder, Bytes(stream.begin() + cut2, stream.end()));
            ASSERT_EQ(recorder.packets, expected) << "cuts at " << cut << " and " << cut2;
            EXPECT_EQ(receiver.GetInLength(), 0) << cut;
            EXPECT_EQ(receiver.GetPacketsToDo(), 0) << cut;
        }
    }
}

// A read holding only the count sets two packets owed while nothing is buffered; the next read
// supplies both.
TEST(ReceiverTest, CountByteAloneWaitsForThePackets) {
    LogCapture log;
    BundleReceiver receiver;
    Recorder recorder;
    Feed(receiver, recorder, {2});
    EXPECT_EQ(receiver.GetPacketsToDo(), 2);
    EXPECT_EQ(receiver.GetInLength(), 0);
    EXPECT_EQ(receiver.GetInPosition(), 0);
    Bytes rest = kJoin;
    rest.insert(rest.end(), kAway.begin(), kAway.end());
    Feed(receiver, recorder, rest);
    EXPECT_EQ(recorder.packets, (std::vector<Bytes>{kJoin, kAway}));
}

// The first read is 7 bytes: count 2, the 5-byte away and the join's type byte. After the away the
// position is 6, so the lone byte is moved to the buffer start with one packet still owed, and the
// rest of the join completes it.
TEST(ReceiverTest, SplitPacketIsKeptAtTheBufferStart) {
    LogCapture log;
    BundleReceiver receiver;
    Recorder recorder;
    Bytes first = {2};
    first.insert(first.end(), kAway.begin(), kAway.end());
    first.push_back(kJoin[0]); // the second packet's type byte only
    Feed(receiver, recorder, first);
    EXPECT_EQ(recorder.packets.size(), 1u);
    EXPECT_EQ(receiver.GetInLength(), 1);
    EXPECT_EQ(receiver.GetBuffer()[0], kJoin[0]);
    EXPECT_EQ(receiver.GetPacketsToDo(), 1);
    EXPECT_TRUE(log.Has("Fehler: Socket.GetIt Jetzt wird erstmal abgebrochen (Position:6, "
                        "Länge:0 Gesammtlänge:7)."));
    Feed(receiver, recorder, Bytes(kJoin.begin() + 1, kJoin.end()));
    EXPECT_EQ(recorder.packets, (std::vector<Bytes>{kAway, kJoin}));
}

// Both refused packets are logged and the recorder's Log is called for them, but PacketProc never
// sees them, and the message after them is still handled.
TEST(ReceiverTest, InvalidPacketIsLoggedAndSkipped) {
    LogCapture log;
    BundleReceiver receiver;
    Recorder recorder;
    Bytes badAway = {32, 3, 0x90, 1, 0}; // client 400
    Bytes wireReady = {12, 4, 1, 0, 0, 0};
    Feed(receiver, recorder, MakeBundle({badAway, wireReady, kMessage}));
    EXPECT_EQ(recorder.packets, (std::vector<Bytes>{kMessage}));
    EXPECT_EQ(log.Count("Fehler: Socket.GetIt Packet war nicht in Ordnung."), 2);
    EXPECT_TRUE(log.Has("Status: Packet.Log CPacketAway Typ:32 Länge:3 Status:0x00000001 "
                        "Position:2 MaxSize:0."));
    EXPECT_EQ(recorder.logs, 2);
}

TEST(ReceiverTest, PacketLongerThanTheProtocolAllowsIsSkipped) {
    // A length byte of 254 or 255 makes a packet of 256 or 257 bytes.
    for (std::uint8_t length : {254, 255}) {
        LogCapture log;
        BundleReceiver receiver;
        Recorder recorder;
        // Zeros after the header; the receiver must skip the whole declared length to find the
        // message that follows.
        Bytes tooLong(2u + length, 0);
        tooLong[0] = 7; // a type without a class: valid by its own test
        tooLong[1] = length;
        Feed(receiver, recorder, MakeBundle({tooLong, kMessage}));
        EXPECT_EQ(recorder.packets, (std::vector<Bytes>{kMessage})) << unsigned(length);
        EXPECT_EQ(log.Count("Fehler: Socket.GetIt Packet war nicht in Ordnung."), 1);
    }
}

// The server's policy: whatever the protocol does not allow ends the stream,
// and a packet waiting for the next read is no event worth a line.
class Events : public ReceiveLog {
public:
    // Records each event by name; the invalid one carries the packet's type so a case can tell
    // which packet was refused.
    void Incomplete(unsigned, unsigned, unsigned) override { lines.push_back("incomplete"); }
    void EmptyPacket() override { lines.push_back("empty"); }
    void InvalidPacket(CPacket& packet, PacketReceiver&) override {
        lines.push_back("invalid " + std::to_string(packet.GetType()));
    }
    std::vector<std::string> lines;
};

// With OnInvalid::Close a refused packet in the middle of a bundle ends the stream: Feed returns
// false, the away before it was handled, the message after it never is, and the sink hears exactly
// one event. A 256-byte packet counts as invalid here, reported with its type 7.
TEST(ReceiverTest, ClosingPolicyEndsTheStreamAtTheFirstRefusedPacket) {
    Bytes tooLong(256, 0);
    tooLong[0] = 7;
    tooLong[1] = 254;
    struct Case {
        const char* what;
        Bytes refused;
        const char* event;
    };
    const Case cases[] = {
        {"invalid packet", {32, 3, 0x90, 1, 0}, "invalid 32"},
        {"length byte 254", tooLong, "invalid 7"},
        {"empty packet", {0, 0}, "empty"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Events events;
        BundleReceiver receiver(BundleReceiver::OnInvalid::Close, &events);
        Recorder recorder;
        Bytes stream = MakeBundle({kAway, c.refused, kMessage});
        EXPECT_FALSE(receiver.Feed(stream.data(), stream.size(), recorder, false)) << c.what;
        EXPECT_TRUE(receiver.IsClosed()) << c.what;
        EXPECT_EQ(recorder.packets, (std::vector<Bytes>{kAway})) << c.what;
        EXPECT_EQ(events.lines, (std::vector<std::string>{c.event})) << c.what;
        // Nothing more is taken from this stream.
        Bytes next = MakeBundle({kExit});
        EXPECT_FALSE(receiver.Feed(next.data(), next.size(), recorder, false)) << c.what;
        EXPECT_EQ(recorder.packets.size(), 1u) << c.what;
        EXPECT_TRUE(log.Lines().empty()) << c.what; // the client's log file is untouched
    }
}

// One-byte reads make each packet wait for more data at least once, so the sink must have heard
// something.
TEST(ReceiverTest, OwnLogSinkHearsOnlyWhatItAsksFor) {
    LogCapture log;
    Events events;
    BundleReceiver receiver(BundleReceiver::OnInvalid::Close, &events);
    Recorder recorder;
    Bytes stream = MakeBundle({kJoin, kAway});
    for (std::uint8_t byte : stream)
        receiver.Feed(&byte, 1, recorder, false);
    EXPECT_EQ(recorder.packets, (std::vector<Bytes>{kJoin, kAway}));
    EXPECT_FALSE(events.lines.empty()); // the waits were reported to the sink...
    EXPECT_TRUE(log.Lines().empty());   // ...and nowhere else
}

// A handler that answers 0, or a packet with type and length 0, drops everything left in the read,
// here including a whole following bundle with the exit packet; the receiver resets to no leftover
// and nothing owed.
TEST(ReceiverTest, StopsDropTheRestOfTheData) {
    struct Case {
        const char* what;
        Bytes bundle;
        int stopType;
        const char* line;
        std::size_t handled;
    };
    Case cases[] = {
        {"handler answers 0", MakeBundle({kAway, kMessage}), 32,
         "Fehler: Socket.GetIt Packet mit Typ:32 wurde nicht richtig verarbeitet.", 1},
        {"empty packet", MakeBundle({Bytes{0, 0}, kMessage}), -1,
         "Fehler: Socket.GetIt PacketEmpty.", 0},
    };
    for (const auto& c : cases) {
        LogCapture log;
        BundleReceiver receiver;
        Recorder recorder;
        recorder.stopType = c.stopType;
        Bytes stream = c.bundle;
        Bytes next = MakeBundle({kExit});
        stream.insert(stream.end(), next.begin(), next.end());
        Feed(receiver, recorder, stream);
        EXPECT_EQ(recorder.packets.size(), c.handled) << c.what;
        EXPECT_TRUE(log.Has(c.line)) << c.what;
        EXPECT_EQ(receiver.GetInLength(), 0) << c.what;
        EXPECT_EQ(receiver.GetPacketsToDo(), 0) << c.what;
        // The next data starts a fresh bundle.
        Feed(receiver, recorder, MakeBundle({kExit}));
        EXPECT_EQ(recorder.packets.back(), kExit) << c.what;
    }
}

TEST(ReceiverTest, FullBufferOfMaximalPacketsAcrossReads) {
    // 255 packets of 255 bytes exceed the buffer: the reads must continue
    // the bundle across buffer refills.
    LogCapture log;
    // A message of 255 bytes: type 21, length 253, client 1, then 250 'x' and a NUL, the longest
    // text a message allows.
    Bytes big(255, 'x');
    big[0] = 21;
    big[1] = 253;
    big[2] = 1;
    big[3] = 0;
    big.back() = 0;
    // 255 such packets plus the count byte make 65026 bytes, fed in slices no larger than the
    // space the receiver offers each time.
    std::vector<Bytes> packets(255, big);
    Bytes stream = MakeBundle(packets);
    BundleReceiver receiver;
    Recorder recorder;
    std::size_t done = 0;
    while (done < stream.size()) {
        std::size_t n = std::min(receiver.SpaceSize(), stream.size() - done);
        Feed(receiver, recorder, Bytes(stream.begin() + done, stream.begin() + done + n));
        done += n;
    }
    EXPECT_EQ(recorder.packets.size(), 255u);
    EXPECT_EQ(receiver.GetPacketsToDo(), 0);
}

} // namespace
