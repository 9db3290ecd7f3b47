/*
 * Tests Bundle, which batches outgoing packets, by sending its output into an in-memory writer and
 * then cutting the captured bundles back into packets with a BundleReceiver. The fixture gives
 * every test a Bundle bound to Output with client number 7, so each notify the bundle appends
 * equals kNotify7. The tests fix the wire layout, which is a leading count byte followed by the
 * packets. They also cover the size and 255-packet limits, the pending list that holds overflow
 * until later SendIt calls, the pending byte limit, write failures, and how a held Lock keeps two
 * threads' sequences apart.
 */
#include "net/Bundle.h"

#include "LogCapture.h"
#include "net/BundleReceiver.h"
#include "net/Packets.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Collects finished bundles, one entry per SendIt.
class Output : public BundleOutput {
public:
    // Records each write as one bundle. When error is set, it reports every byte as unsent and
    // returns that code, which SendIt is expected to pass on.
    int Write(const std::uint8_t* data, std::size_t count, std::size_t& unsent) override {
        if (error) {
            unsent = count;
            return error;
        }
        bundles.emplace_back(data, data + count);
        unsent = 0;
        return 0;
    }
    std::vector<Bytes> bundles;
    int error = 0;
};

// Cuts bundles back into packets.
class Collector : public PacketReceiver {
public:
    // Keeps a copy of each packet the receiver cuts out; returning 1 lets the receiver go on with
    // the next packet.
    int PacketProc(CPacket& packet) override {
        packets.emplace_back(packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
        return 1;
    }
    void Log() override {}
    // Copies in pieces no larger than the receiver's free space, so a bundle longer than that
    // space is still fed whole; each piece is processed before the next one is copied in.
    void Feed(const Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            std::size_t n = std::min(receiver.SpaceSize(), bytes.size() - done);
            std::memcpy(receiver.Space(), bytes.data() + done, n);
            receiver.Process(n, *this, false);
            done += n;
        }
    }
    BundleReceiver receiver;
    std::vector<Bytes> packets;
};

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle.SetOutput(&output);
        bundle.SetClientNumber(7);
    }
    LogCapture log;
    Output output;
    Bundle bundle;
};

// The exact bytes the tests expect for the notify that closes a full bundle from client 7.
const Bytes kNotify7 = {63, 2, 7, 0};

// A chat line of 253 payload bytes: 64 of them overflow one bundle.
CPacketMessage BigMessage(char fill) {
    // Each such packet takes 255 bytes on the wire: the length 16325 logged in
    // SendErrorDropsTheBundleAndKeepsThePending is 1 count byte, plus 64 × 255, plus the 4-byte
    // notify.
    return CPacketMessage(7, std::string(250, fill).c_str());
}

TEST_F(BundleTest, NotConnectedRefuses) {
    // A Bundle that was never given a client number refuses all three calls and logs each one;
    // PutPacket returns 0, while SendIt and PutOverPackets return 1.
    Bundle fresh;
    fresh.SetOutput(&output);
    EXPECT_EQ(fresh.PutPacket(CPacketAway(1, 0)), 0);
    EXPECT_EQ(fresh.SendIt(), 1);
    EXPECT_EQ(fresh.PutOverPackets(), 1);
    EXPECT_TRUE(log.Has("Fehler: Bundle.PutPacket Not connected."));
    EXPECT_TRUE(log.Has("Fehler: Bundle.SendIt Not connected."));
    EXPECT_TRUE(log.Has("Fehler: Bundle.PutOverPackets Not connected."));
    EXPECT_TRUE(output.bundles.empty());
}

TEST_F(BundleTest, EmptySendIsOneZeroByte) {
    // Even with nothing queued, SendIt writes a bundle that holds only the count byte, here zero.
    EXPECT_EQ(bundle.SendIt(), 0);
    EXPECT_EQ(output.bundles, (std::vector<Bytes>{{0}}));
}

TEST_F(BundleTest, PacketsGoOutInOneBundle) {
    EXPECT_EQ(bundle.PutPacket(CPacketAway(7, 0x10)), 1);
    EXPECT_EQ(bundle.PutPacket(CPacketExit(7)), 1);
    EXPECT_EQ(bundle.SendIt(), 0);
    // The first byte is the packet count, 2, followed by both packets back to back; after sending,
    // the ready count and output length are reset.
    EXPECT_EQ(output.bundles, (std::vector<Bytes>{{2, 32, 3, 7, 0, 0x10, 255, 2, 7, 0}}));
    EXPECT_EQ(bundle.GetPacketsReady(), 0u);
    EXPECT_EQ(bundle.GetOutLength(), 0u);
}

TEST_F(BundleTest, OverflowAddsOneNotifyAndKeepsOrderBehindThePendingList) {
    int queued = 0;
    // Fill until the first packet lands on the pending list instead of the current bundle.
    while (bundle.GetPendingCount() == 0) {
        ASSERT_EQ(bundle.PutPacket(BigMessage('a')), 1);
        ++queued;
    }
    // 64 full packets fit below 16352 bytes; the 65th overflowed.
    EXPECT_EQ(queued, 65);
    unsigned readyAfterOverflow = bundle.GetPacketsReady();
    EXPECT_EQ(readyAfterOverflow, 65u); // 64 packets and the notify
    // A small packet that would fit still queues behind the pending one.
    ASSERT_EQ(bundle.PutPacket(CPacketAway(7, 0x10)), 1);
    ASSERT_EQ(bundle.PutPacket(BigMessage('b')), 1);
    // Neither later packet joins the current bundle, so the ready count stays at 65 and the
    // pending list grows to 3.
    EXPECT_EQ(bundle.GetPacketsReady(), readyAfterOverflow);
    EXPECT_EQ(bundle.GetPendingCount(), 3u);

    // First bundle ends with the notify; the rest waits for confirmations.
    ASSERT_EQ(bundle.SendIt(), 0);
    ASSERT_EQ(output.bundles.size(), 1u);
    const Bytes& first = output.bundles[0];
    EXPECT_EQ(first[0], 65);
    // The count byte 65 covers the 64 messages plus the closing notify, which takes the last 4
    // bytes.
    EXPECT_EQ(Bytes(first.end() - 4, first.end()), kNotify7);

    // Each confirmation sends the next bundle.
    ASSERT_EQ(bundle.SendIt(), 0);
    EXPECT_EQ(bundle.GetPendingCount(), 0u);
    // Reassembling both bundles gives the queued order: 64 messages, the notify, then the three
    // pending packets; byte 4 of a message is its first fill character.
    Collector collector;
    for (const auto& b : output.bundles)
        collector.Feed(b);
    ASSERT_EQ(collector.packets.size(), 65u + 3u);
    EXPECT_EQ(collector.packets[64], kNotify7);
    EXPECT_EQ(collector.packets[65][4], 'a');
    EXPECT_EQ(collector.packets[66], (Bytes{32, 3, 7, 0, 0x10}));
    EXPECT_EQ(collector.packets[67][4], 'b');
}

TEST_F(BundleTest, LargeOutputTravelsOverSeveralConfirmations) {
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(bundle.PutPacket(BigMessage(static_cast<char>('A' + i % 26))), 1);
    // 300 packets at 64 per bundle need at least 5 bundles (4 × 64 = 256, leaving 44), so SendIt
    // repeats until both the pending list and the ready count are empty.
    int sends = 0;
    do {
        ASSERT_EQ(bundle.SendIt(), 0);
        ++sends;
    } while (bundle.GetPendingCount() > 0 || bundle.GetPacketsReady() > 0);
    EXPECT_GE(sends, 5);
    Collector collector;
    int notifies = 0;
    for (const auto& b : output.bundles) {
        EXPECT_LE(b.size(), limits::kBundleBuffer);
        collector.Feed(b);
    }
    std::vector<Bytes> messages;
    // Notifies are counted and dropped so that the remaining packets can be checked against the
    // queued order.
    for (const auto& p : collector.packets) {
        if (p == kNotify7)
            ++notifies;
        else
            messages.push_back(p);
    }
    ASSERT_EQ(messages.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(messages[i][4], 'A' + i % 26) << i;
    // Every bundle but the last asks for a confirmation.
    EXPECT_EQ(notifies, sends - 1);
}

TEST_F(BundleTest, CountNeverPasses255) {
    // 600 four-byte notifies are small, so here the count byte, not the size, splits the bundles,
    // and the first bundle must reach the maximum of 255.
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(bundle.PutPacket(CPacketNotify(7)), 1);
    while (bundle.GetPendingCount() > 0 || bundle.GetPacketsReady() > 0)
        ASSERT_EQ(bundle.SendIt(), 0);
    Collector collector;
    for (const auto& b : output.bundles) {
        EXPECT_GE(b[0], 1);
        collector.Feed(b);
    }
    EXPECT_EQ(output.bundles[0][0], 255);
    // 600 queued plus one closing notify for each full bundle.
    EXPECT_EQ(collector.packets.size(), 600u + output.bundles.size() - 1);
}

TEST_F(BundleTest, SendErrorDropsTheBundleAndKeepsThePending) {
    // Messages past the 64th overflow, so two of these 66 end up pending, as the assert checks.
    for (int i = 0; i < 66; ++i)
        bundle.PutPacket(BigMessage('a'));
    ASSERT_EQ(bundle.GetPendingCount(), 2u);
    // Any nonzero value makes Output fail. SendIt returns the code unchanged, empties the current
    // bundle and leaves the pending list alone.
    output.error = 10054;
    EXPECT_EQ(bundle.SendIt(), 10054);
    EXPECT_EQ(bundle.GetPacketsReady(), 0u);
    EXPECT_EQ(bundle.GetOutLength(), 0u);
    EXPECT_EQ(bundle.GetPendingCount(), 2u);
    auto lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Fehler: Bundle.SendIt Could'nt Send:-1 Socket:0xffffffff, "
                                 "Bundle:0x",
                                 0),
              0u)
        << lines.back();
    EXPECT_NE(lines.back().find(", Length:16325."), std::string::npos) << lines.back();
}

TEST_F(BundleTest, PendingLimitRefusesBeyondIt) {
    // After the overflow, one 255-byte message is pending. A second one makes 510 bytes, within
    // 600; a third would make 765, so it is refused with 0.
    bundle.SetPendingLimit(600);
    while (bundle.GetPendingCount() == 0)
        bundle.PutPacket(BigMessage('a'));
    EXPECT_EQ(bundle.PutPacket(BigMessage('a')), 1); // 510 bytes pending
    EXPECT_EQ(bundle.PutPacket(BigMessage('a')), 0);
    EXPECT_TRUE(log.Has("Fehler: Bundle.PutPacket Pending limit of 600 Bytes reached."));
}

TEST_F(BundleTest, PacketWithoutBufferIsRefused) {
    // A packet built over a null buffer is refused with 0.
    CPacketAway none(static_cast<std::uint8_t*>(nullptr));
    EXPECT_EQ(bundle.PutPacket(none), 0);
}

TEST_F(BundleTest, SequencesFromTwoThreadsNeverInterleave) {
    // Each thread queues two packets and sends them as one sequence; every
    // bundle must then hold exactly one thread's pair, in order.
    auto run = [this](std::uint16_t client) {
        for (int i = 0; i < 2000; ++i) {
            // The guard returned by Lock lives until the end of the iteration, so both PutPacket
            // calls and the SendIt run as one unit.
            auto lock = bundle.Lock();
            bundle.PutPacket(CPacketAction(client, 1, static_cast<std::uint32_t>(i)));
            bundle.PutPacket(CPacketAction(client, 2, static_cast<std::uint32_t>(i)));
            bundle.SendIt();
        }
    };
    std::thread a(run, 1);
    std::thread b(run, 2);
    a.join();
    b.join();
    // 2000 iterations in each of two threads, with one bundle per iteration.
    ASSERT_EQ(output.bundles.size(), 4000u);
    for (const auto& b : output.bundles) {
        // 19 bytes are the count byte plus two 9-byte action packets. Offsets 3, 5 and 6..9 in the
        // first packet therefore line up with 12, 14 and 15..18 in the second.
        ASSERT_EQ(b.size(), 19u);
        EXPECT_EQ(b[0], 2);
        EXPECT_EQ(b[3], b[12]); // same client
        EXPECT_EQ(b[5], 1);     // type 1 first
        EXPECT_EQ(b[14], 2);    // then type 2
        EXPECT_EQ(Bytes(b.begin() + 6, b.begin() + 10), Bytes(b.begin() + 15, b.begin() + 19));
    }
}

} // namespace
