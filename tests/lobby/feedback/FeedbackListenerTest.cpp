/*
 * Tests the feedback listener over loopback: a FeedbackClient connects with the port and token the
 * listener hands out per launch and sends blocks, and the fixture's callback collects each
 * delivered block into m_messages. Nothing is delivered until the test turns the shared
 * PollDriver, which ServeUntil does in 100 ms rounds for up to a minute. Logging goes into a
 * temporary directory so tests can look in log.txt for the lines written on dropped blocks,
 * refused connections and rate limits.
 */
#include "platform/feedback/FeedbackListener.h"

#include "TempDir.h"
#include "TestData.h"
#include "lobby/Loopback.h"
#include "log/Log.h"
#include "platform/PollDriver.h"
#include "platform/feedback/FeedbackClient.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

class FeedbackListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before anything logs, so each test's log.txt lands in its own temporary directory.
        SetLogDirectory(m_dir.path());
        ASSERT_TRUE(m_listener.Open());
        ASSERT_NE(m_listener.port(), 0);
        // Every test starts with one launch begun; its environment is kept for the first test to
        // check.
        m_environment = m_listener.BeginLaunch();
    }

    // Serves the listener until `done` holds or a minute has passed.
    template <typename Done> bool ServeUntil(Done done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            m_driver.RunOnce(100);
        }
        return true;
    }

    bool ConnectClient(feedback::FeedbackClient& client) {
        return client.Connect(m_listener.port(), m_listener.token());
    }

    testsupport::TempDir m_dir;
    platform::PollDriver m_driver;
    std::vector<Bytes> m_messages;
    // Members are built in declaration order, so m_driver and m_messages already exist when the
    // listener and its callback are set up.
    feedback::FeedbackListener m_listener{m_driver, [this](std::span<const std::uint8_t> bytes) {
                                              m_messages.emplace_back(bytes.begin(), bytes.end());
                                          }};
    feedback::FeedbackListener::Environment m_environment;
};

TEST_F(FeedbackListenerTest, EnvironmentNamesPortAndAFreshTokenPerLaunch) {
    ASSERT_EQ(m_environment.size(), 2u);
    EXPECT_EQ(m_environment[0].first, "MORVEX_FEEDBACK_PORT");
    EXPECT_EQ(m_environment[0].second, std::to_string(m_listener.port()));
    EXPECT_EQ(m_environment[1].first, "MORVEX_FEEDBACK_TOKEN");
    const std::string first = m_environment[1].second;
    // The token is 32 lowercase hex characters, and a second BeginLaunch must give a different
    // one.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(m_listener.BeginLaunch()[1].second, first);
}

TEST_F(FeedbackListenerTest, DeliversExactlyTheBytesOfEveryBlockInOrder) {
    // Exactly the largest allowed size, with distinct first and last bytes so a lost or shifted
    // end shows.
    Bytes big(feedback::kMaxMessageSize, 0x5a);
    big.front() = 1;
    big.back() = 2;
    // An empty block and one too short for any command show that blocks pass through without any
    // check of their content.
    const std::vector<Bytes> sent = {
        B(std::string_view("STRT\0", 5)),
        B(std::string_view("I\0N\0F\0O\0x\0\0\0", 12)), // UTF-16 with its zero
        B("ab"),                                        // too short: the lobby's concern
        {},
        big,
    };
    feedback::FeedbackClient client;
    ASSERT_TRUE(ConnectClient(client));
    for (const Bytes& message : sent)
        ASSERT_TRUE(client.Send(message.data(), message.size()));
    ASSERT_TRUE(ServeUntil([&] { return m_messages.size() == sent.size(); }));
    EXPECT_EQ(m_messages, sent);
}

TEST_F(FeedbackListenerTest, OversizedMessageIsDroppedAndTheStreamGoesOn) {
    // One byte over the limit; the log line below names 65537. The blocks before and after it must
    // still arrive, so the connection survives the drop.
    Bytes huge(feedback::kMaxMessageSize + 1, 'x');
    feedback::FeedbackClient client;
    ASSERT_TRUE(ConnectClient(client));
    ASSERT_TRUE(client.SendText("MAX4"));
    ASSERT_TRUE(client.Send(huge.data(), huge.size()));
    ASSERT_TRUE(client.SendText("STRT"));
    ASSERT_TRUE(ServeUntil([&] { return m_messages.size() == 2; }));
    EXPECT_EQ(m_messages[0], B(std::string_view("MAX4\0", 5)));
    EXPECT_EQ(m_messages[1], B(std::string_view("STRT\0", 5)));
    EXPECT_NE(testsupport::ReadText(m_dir / "log.txt").find("message of 65537 bytes dropped"),
              std::string::npos);
}

// True when the listener has closed the connection (read gives end of stream).
bool ClosedByPeer(int fd) {
    pollfd entry{fd, POLLIN, 0};
    char byte;
    // A zero timeout makes this a check, not a wait; readiness with recv giving 0 (end of stream)
    // or an error counts as closed, readiness with data does not.
    return ::poll(&entry, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

TEST_F(FeedbackListenerTest, ConnectionWithoutTheTokenIsClosedAtOnce) {
    // The old launch's token no longer admits anyone; a connection that
    // was admitted with it stays.
    feedback::FeedbackClient admitted;
    ASSERT_TRUE(ConnectClient(admitted));
    ASSERT_TRUE(admitted.SendText("ACT1"));
    ASSERT_TRUE(ServeUntil([&] { return m_messages.size() == 1; }));
    const std::string oldToken = m_listener.token();
    m_listener.BeginLaunch();

    // Swaps only the first character between 'a' and 'b', both hex digits, so this token is
    // refused on its first byte.
    const std::string wrongFirstByte = (oldToken[0] == 'a' ? "b" : "a") + oldToken.substr(1);
    for (const std::string& token : {oldToken, wrongFirstByte}) {
        int fd = ConnectLoopback(m_listener.port());
        ASSERT_GE(fd, 0);
        // Token and a framed "QUIT" in one write: nothing of it may arrive.
        std::string stream = token + std::string("\5\0\0\0QUIT\0", 9);
        ASSERT_EQ(::send(fd, stream.data(), stream.size(), 0), ssize_t(stream.size()));
        EXPECT_TRUE(ServeUntil([&] { return ClosedByPeer(fd); })) << token;
        ::close(fd);
    }
    // A wrong first byte is enough: the rest of the token is not waited for.
    int fd = ConnectLoopback(m_listener.port());
    ASSERT_EQ(::send(fd, "!", 1, 0), 1);
    EXPECT_TRUE(ServeUntil([&] { return ClosedByPeer(fd); }));
    ::close(fd);

    EXPECT_TRUE(admitted.SendText("ACT2"));
    ASSERT_TRUE(ServeUntil([&] { return m_messages.size() == 2; }));
    EXPECT_EQ(m_messages[1], B(std::string_view("ACT2\0", 5)));
    EXPECT_NE(testsupport::ReadText(m_dir / "log.txt").find("without the launch token"),
              std::string::npos);
}

TEST_F(FeedbackListenerTest, MoreThanTheRatePerSecondIsDroppedWithOneLine) {
    // A fake clock that moves only when the test moves it, so all limit + 101 sends fall in one
    // second however slowly they are served.
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    m_listener.setClock([&] { return now; });
    const std::size_t limit = feedback::kMaxMessagesPerSecond;
    feedback::FeedbackClient client;
    ASSERT_TRUE(ConnectClient(client));
    for (std::size_t i = 0; i < limit + 100; ++i)
        ASSERT_TRUE(client.SendText("ACT" + std::to_string(i)));
    ASSERT_TRUE(client.SendText("last"));
    // Everything has been read once the connection carries nothing more.
    ASSERT_TRUE(
        ServeUntil([&] { return m_driver.RunOnce(200) == 0 && m_messages.size() >= limit; }));
    EXPECT_EQ(m_messages.size(), limit);
    // Only the first `limit` blocks, ACT0 through ACT<limit-1>, get through; SendText adds the
    // trailing zero.
    EXPECT_EQ(m_messages.back(), B("ACT" + std::to_string(limit - 1) + std::string(1, '\0')));

    // A second later the count starts over, so QUIT is delivered.
    now += std::chrono::seconds(1);
    ASSERT_TRUE(client.SendText("QUIT"));
    ASSERT_TRUE(ServeUntil([&] { return m_messages.size() == limit + 1; }));
    EXPECT_EQ(m_messages.back(), B(std::string_view("QUIT\0", 5)));

    std::string log = testsupport::ReadText(m_dir / "log.txt");
    std::size_t first = log.find("more than 300 messages a second");
    ASSERT_NE(first, std::string::npos);
    // The warning is written once for the whole burst, not once per dropped block.
    EXPECT_EQ(log.find("more than 300 messages a second", first + 1), std::string::npos);
}

TEST_F(FeedbackListenerTest, GameClosingItsEndFreesTheConnection) {
    {
        feedback::FeedbackClient client;
        ASSERT_TRUE(ConnectClient(client));
        // The client closes its end on leaving this scope, and the listener must then drop the
        // connection.
        ASSERT_TRUE(ServeUntil([&] { return m_listener.connectionCount() == 1; }));
    }
    EXPECT_TRUE(ServeUntil([&] { return m_listener.connectionCount() == 0; }));
    const std::uint16_t port = m_listener.port();
    m_listener.Close();
    feedback::FeedbackClient late;
    // After Close the port accepts nothing, even with the current token.
    EXPECT_FALSE(late.Connect(port, m_listener.token()));
}

} // namespace
