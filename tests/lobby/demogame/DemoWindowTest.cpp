/*
 * Tests the Qt demo window. It reports through a FeedbackClient connected to a FeedbackListener in
 * the same process. Buttons are clicked by object name, and the messages are collected by running
 * the poll driver until enough have arrived.
 */
#include "DemoWindow.h"

#include "platform/PollDriver.h"
#include "platform/feedback/FeedbackClient.h"
#include "platform/feedback/FeedbackListener.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

namespace {

class DemoWindowTest : public ::testing::Test {
protected:
    // BeginLaunch must come before Connect, because the client needs the token it creates.
    void SetUp() override {
        ASSERT_TRUE(m_listener.Open());
        m_listener.BeginLaunch();
        ASSERT_TRUE(m_client.Connect(m_listener.port(), m_listener.token()));
    }

    // Serves the channel until `count` messages are there (a minute at most).
    std::vector<std::string> Receive(std::size_t count) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_messages.size() < count && std::chrono::steady_clock::now() < end)
            m_driver.RunOnce(100);
        return m_messages;
    }

    static void Click(QWidget& window, const char* name) {
        auto* button = window.findChild<QPushButton*>(name);
        // A missing button ends the test with its name.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    platform::PollDriver m_driver;
    std::vector<std::string> m_messages;
    feedback::FeedbackListener m_listener{m_driver, [this](std::span<const std::uint8_t> bytes) {
                                              // The last byte of each message, its terminating
                                              // zero, is cut off so it compares as plain text.
                                              m_messages.emplace_back(bytes.begin(),
                                                                      bytes.end() - 1);
                                          }};
    feedback::FeedbackClient m_client;
};

TEST_F(DemoWindowTest, ButtonsReportToTheLobbyAndClosingQuits) {
    // The lobby writes the command line in Windows-1252.
    auto arguments = DemoArguments::Parse({"/server", "/name:M\xFCller", "/players:3"});
    DemoWindow window(arguments, m_client);
    window.show();
    // The 1252 name appears correctly in the label.
    EXPECT_EQ(window.findChild<QLabel*>("role")->text(),
              QString::fromUtf8("Hosting as \"M\u00fcller\" for 3 players"));
    Click(window, "start");
    // Start can be used only once.
    EXPECT_FALSE(window.findChild<QPushButton*>("start")->isEnabled());
    Click(window, "player");
    Click(window, "quit");
    EXPECT_FALSE(window.isVisible());
    // MAX only after STRT has made the room: the server drops a maximum
    // from someone outside a game.
    std::vector<std::string> expected = {
        "INFO/join /host:127.0.0.1", "STRT", "MAX3", "ACT1", "ACT2", "QUIT"};
    // After the three clicks the lobby receives INFO, STRT, MAX3, ACT1, ACT2 and QUIT in that
    // order, and closing hides the window.
    EXPECT_EQ(Receive(expected.size()), expected);
    EXPECT_EQ(window.findChild<QLabel*>("status")->text(), "Sent: QUIT");
}

// A client window has no usable start button. An unconnected FeedbackClient makes the window say
// so at once and mark each later message as not sent.
TEST_F(DemoWindowTest, ClientCannotStartAndSaysWhenNoLobbyListens) {
    auto arguments = DemoArguments::Parse({"/join", "/host:127.0.0.1", "/password:"});
    feedback::FeedbackClient nobody;
    DemoWindow window(arguments, nobody);
    EXPECT_FALSE(window.findChild<QPushButton*>("start")->isEnabled());
    EXPECT_EQ(window.findChild<QLabel*>("status")->text(), "No lobby to report to.");
    Click(window, "player");
    EXPECT_EQ(window.findChild<QLabel*>("status")->text(), "Not sent (no lobby): ACT1");
}

} // namespace
