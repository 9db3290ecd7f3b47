#include "ClientOutput.h"

#include "net/Packets.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Bundle(const CPacket& packet) {
    Bytes bytes{1};
    bytes.insert(bytes.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A socket that takes at most `room` bytes a call.
struct Socket {
    Bytes wire;
    std::size_t room = 0;
    int calls = 0;
    ClientOutput::WriteNow Writer() {
        return [this](const std::uint8_t* bytes, std::size_t count) {
            ++calls;
            const std::size_t taken = std::min(room, count);
            wire.insert(wire.end(), bytes, bytes + taken);
            return taken;
        };
    }
    void Drain(ClientOutput& output) {
        while (output.FrontSize() > 0) {
            wire.insert(wire.end(), output.Front(), output.Front() + output.FrontSize());
            output.Consume(output.FrontSize());
        }
    }
};

} // namespace

// A bundle goes to the socket at once only when nothing is queued before
// it; what the socket leaves waits, and later bundles line up behind it.
TEST(ClientOutput, DirectWritesKeepTheOrderAfterAPartialWrite) {
    const CPacketMessage first(1, "first"), second(1, "second"), third(1, "third");
    ClientOutput output;
    Socket socket;
    socket.room = 3;
    output.Put(first);
    EXPECT_TRUE(output.Flush(socket.Writer()));
    EXPECT_EQ(output.Finished(), Bundle(first).size() - 3);

    socket.room = 1000;
    output.Put(second);
    EXPECT_TRUE(output.Flush(socket.Writer()));
    EXPECT_EQ(socket.calls, 1) << "written past the rest of the first bundle";
    socket.Drain(output);
    EXPECT_EQ(socket.wire, Bundle(first) + Bundle(second));

    // Nothing queued and the socket takes it all: nothing is held.
    output.Put(third);
    EXPECT_FALSE(output.Flush(socket.Writer()));
    EXPECT_EQ(socket.wire, Bundle(first) + Bundle(second) + Bundle(third));
    EXPECT_EQ(output.Backlog(), 0u);
}

TEST(ClientOutput, AQueuedConfirmationGoesFirst) {
    const CPacketMessage line(1, "line");
    const CPacketConfirm confirm(std::uint16_t{0});
    ClientOutput output;
    Socket socket;
    socket.room = 1000;
    output.PutControl(confirm);
    output.Put(line);
    EXPECT_TRUE(output.Flush(socket.Writer()));
    EXPECT_EQ(socket.calls, 0);
    socket.Drain(output);
    EXPECT_EQ(socket.wire, Bundle(confirm) + Bundle(line));
}

// A socket that takes nothing (it would block) leaves the whole bundle queued.
TEST(ClientOutput, ASocketThatTakesNothingLeavesTheBundleQueued) {
    const CPacketMessage line(1, "line");
    ClientOutput output;
    Socket socket;
    output.Put(line);
    EXPECT_TRUE(output.Flush(socket.Writer()));
    EXPECT_EQ(output.Finished(), Bundle(line).size());
    socket.Drain(output);
    EXPECT_EQ(socket.wire, Bundle(line));
}
