/*
 * Exercises the socket layer under the platform namespace: errno values are mapped to
 * Winsock-style codes that have fixed texts, dotted addresses and host names become IPv4
 * addresses, connects and lookups are bounded by a time limit, and a poll driver hands read and
 * close events to a callback per descriptor. Failing calls answer markers such as kSocketError or
 * kAddressNone, and the reason is read afterwards from LastSocketError. The poll driver tests
 * share a fixture built on a connected Unix socket pair. SendAll is checked on its own pair.
 */
#include "lobby/SilentListener.h"
#include "platform/PollDriver.h"
#include "platform/SocketError.h"
#include "platform/Sockets.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Each row is checked both ways: the errno must map to the listed code, and that code must give
// the listed text. The text is streamed on a failed mapping so the failing row can be told apart.
TEST(SocketErrorTest, TextsAndErrnoMapping) {
    struct Case {
        int error;
        int code;
        const char* text;
    };
    Case cases[] = {
        {ECONNREFUSED, 10061, "Connection refused"},
        {ECONNRESET, 10054, "Connection reset by peer"},
        {EAGAIN, 10035, "Operation would block"},
        {EBADF, 10009, "Bad file number"},
        {EADDRNOTAVAIL, 10049, "Can't assign requested address"},
        {ETIMEDOUT, 10060, "Connection timed out"},
        {EHOSTUNREACH, 10065, "Host is unreachable"},
        {EPIPE, 10058, "Can't send after socket shutdown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::WinsockCodeFromErrno(c.error), c.code) << c.text;
        EXPECT_STREQ(platform::SocketErrorText(c.code), c.text);
    }
    // Codes with no errno row still have texts of their own. Both 0 and 10000 fall back to
    // "Unknown".
    EXPECT_STREQ(platform::SocketErrorText(11001), "Host not found");
    EXPECT_STREQ(platform::SocketErrorText(10093), "Not initialized");
    EXPECT_STREQ(platform::SocketErrorText(0), "Unknown");
    EXPECT_STREQ(platform::SocketErrorText(10000), "Unknown");
}

TEST(SocketsTest, InetAddrAcceptsOnlyAddresses) {
    EXPECT_EQ(platform::InetAddr("127.0.0.1"), 0x0100007fu);
    // An empty string is not an address. InetAddr answers kAddressNone and sets kWsaEinval, which
    // the next line reads before any other socket call can replace it.
    EXPECT_EQ(platform::InetAddr(""), platform::kAddressNone);
    EXPECT_EQ(platform::LastSocketError(), platform::kWsaEinval);
    // A partly numeric address is refused as well.
    EXPECT_EQ(platform::InetAddr("1.2.3.x"), platform::kAddressNone);
    // ResolveHost answers an optional, so value_or(0) turns a failed lookup into a plain mismatch
    // instead of an access to an empty optional.
    EXPECT_EQ(platform::ResolveHost("localhost").value_or(0), 0x0100007fu);
}

TEST(SocketsTest, ConnectWithATimeLimit) {
    // The test needs a connect to this port to get no answer, so that only the time limit ends it
    // with kWsaEtimedout. Full is asserted first because that case depends on it.
    SilentListener silent;
    ASSERT_TRUE(silent.Full());
    struct Case {
        std::uint16_t port;
        int error; // 0: connected
    };
    // A listener with room in its queue answers.
    std::uint16_t livePort = 0;
    // BindLoopback fills livePort with the port it bound. With a backlog of 4 the queue has room,
    // so the connect to it completes.
    const int live = BindLoopback(livePort);
    ::listen(live, 4);
    // There are three outcomes under the same limit of 300: the live listener connects, the port
    // from UnusedLoopbackPort is refused, and the silent listener's port runs out the limit.
    for (const Case c : {Case{livePort, 0}, Case{UnusedLoopbackPort(), platform::kWsaEconnrefused},
                         Case{silent.Port(), platform::kWsaEtimedout}}) {
        const platform::SocketHandle socket = platform::CreateTcpSocket();
        // The loopback address goes through htonl so Connect gets it in network order. The last
        // argument is the time limit.
        const int result = platform::Connect(socket, htonl(INADDR_LOOPBACK), c.port, 300);
        if (c.error == 0) {
            EXPECT_EQ(result, 0) << c.port;
            // Blocking again, as the rest of the client expects.
            EXPECT_EQ(::fcntl(socket, F_GETFL) & O_NONBLOCK, 0);
        } else {
            // A failed connect answers kSocketError, and the specific reason is only found through
            // LastSocketError.
            EXPECT_EQ(result, platform::kSocketError) << c.port;
            EXPECT_EQ(platform::LastSocketError(), c.error) << c.port;
        }
        // Each case makes its own socket and closes it, whether or not it connected.
        platform::Close(socket);
    }
    ::close(live);
}

TEST(SocketsTest, LookUpWithATimeLimit) {
    // A limit of 5000 gives localhost ample time. The .invalid suffix is reserved and never
    // resolves.
    EXPECT_EQ(platform::ResolveHost("localhost", 5000).value_or(0), 0x0100007fu);
    // Never a name: whether the answer comes at once or the limit ends the
    // wait, the lookup fails.
    EXPECT_FALSE(platform::ResolveHost("no-such-host.invalid", 300).has_value());
}

// A connected pair of stream sockets: [0] is watched, [1] is the peer.
class PollDriverTest : public ::testing::Test {
protected:
    // SetUp fails the test if the pair cannot be made. Both ends start at -1, so TearDown closes
    // only ends that exist and skips any end a test has closed and marked -1.
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0); }
    void TearDown() override {
        for (int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    void Watch() {
        // On a read event the callback reads up to 64 bytes, so the pending data is consumed. On
        // any other event it unwatches the socket from inside the callback, and the close test
        // relies on that taking effect during the driver's own dispatch.
        m_driver.Watch(m_fds[0], [this](platform::SocketHandle, int event) {
            m_events.push_back(event);
            if (event == platform::kFdRead) {
                char buffer[64];
                ::recv(m_fds[0], buffer, sizeof buffer, 0);
            } else {
                m_driver.Unwatch(m_fds[0]);
            }
        });
    }
    int m_fds[2] = {-1, -1};
    platform::PollDriver m_driver;
    std::vector<int> m_events;
};

TEST_F(PollDriverTest, DataIsReadAndACloseFollowsIt) {
    Watch();
    ASSERT_EQ(::send(m_fds[1], "abc", 3, 0), 3);
    ::close(m_fds[1]);
    // The end is marked -1 so TearDown does not close it a second time. The loop below calls
    // RunOnce until a round of up to 200 handles no event.
    m_fds[1] = -1;
    // The data first, then the close, each once.
    while (m_driver.RunOnce(200) > 0) {
    }
    // The read comes first because the bytes were sent before the close. The close arrives exactly
    // once because the callback unwatches on it.
    EXPECT_EQ(m_events, (std::vector<int>{platform::kFdRead, platform::kFdClose}));
    EXPECT_FALSE(m_driver.IsWatching(m_fds[0]));
}

TEST_F(PollDriverTest, NothingHappensWithoutData) {
    Watch();
    EXPECT_EQ(m_driver.RunOnce(10), 0);
    EXPECT_TRUE(m_events.empty());
    // ClassifyReadable answers 0 for a socket with nothing pending.
    EXPECT_EQ(platform::ClassifyReadable(m_fds[0]), 0);
}

TEST_F(PollDriverTest, ReceiveReportsWouldBlock) {
    char byte;
    // Nothing has been sent and nothing is watched, so Receive must come back at once with
    // kSocketError and a would-block reason instead of waiting.
    EXPECT_EQ(platform::Receive(m_fds[0], &byte, 1), platform::kSocketError);
    EXPECT_EQ(platform::LastSocketError(), platform::kWsaEwouldblock);
}

TEST(SendAllTest, SendsInChunksAndReportsTheUnsentRest) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    std::vector<std::uint8_t> data(10000, 7);
    // unsent starts at 1 so the next check proves that SendAll wrote it.
    std::size_t unsent = 1;
    // The 10000 bytes go out in pieces of at most 4096: 4096, 4096 and 1808.
    EXPECT_EQ(platform::SendAll(fds[0], data.data(), data.size(), 4096, unsent), 0);
    EXPECT_EQ(unsent, 0u);
    ::close(fds[1]);
    // With the peer closed, SendAll answers kWsaEshutdown and reports all 10 bytes as unsent.
    EXPECT_EQ(platform::SendAll(fds[0], data.data(), 10, 4096, unsent), platform::kWsaEshutdown);
    EXPECT_EQ(unsent, 10u);
    ::close(fds[0]);
}

} // namespace
