/*
 * Tests for the demo game. Its command line is parsed into DemoArguments, and a DemoScript turns
 * steps into the messages it sends. The script is run against a fake world that records sends and
 * sleeps. The real binary is also launched the way the lobby starts a game: a FeedbackListener
 * collects what it reports while RunGameToEnd drives the process to its exit status.
 */
#include "DemoArguments.h"
#include "DemoScript.h"
#include "GameRun.h"
#include "TempDir.h"
#include "TestData.h"
#include "platform/PollDriver.h"
#include "platform/feedback/FeedbackListener.h"
#include "platform/process/GameStartPlan.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using Bytes = std::vector<unsigned char>;

// Makes bytes comparable with a string literal that includes the terminating zero.
std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(DemoArgumentsTest, ReadsHostAndClientLines) {
    // A value is everything after the colon, spaces included, and may be empty. Option names
    // ignore case ("/PASSWORD"). /server selects the host role and /join the client role.
    auto host = DemoArguments::Parse({"/server", "/name:Ben Hur", "/password:", "/players:0"});
    EXPECT_EQ(host.role, DemoArguments::Role::Host);
    EXPECT_EQ(host.name, "Ben Hur");
    EXPECT_EQ(host.password, "");
    EXPECT_EQ(host.players, 0);
    auto client = DemoArguments::Parse({"/join", "/host:127.0.0.1", "/PASSWORD:x y"});
    EXPECT_EQ(client.role, DemoArguments::Role::Client);
    EXPECT_EQ(client.host, "127.0.0.1");
    EXPECT_EQ(client.password, "x y");
}

// Records what a script sends and how long it sleeps.
struct FakeWorld {
    // Each send uses up one of sendsAllowed; once they are gone, sends fail.
    std::vector<Bytes> sent;
    int slept = 0;
    int sendsAllowed = 1000;
    int fileAfterSleeps = 0;
    // The file check is false for the first fileAfterSleeps calls and true after that; with 3, the
    // fourth check finds the file.
    DemoScript::World world() {
        return {[this](const Bytes& bytes) {
                    if (sendsAllowed-- <= 0)
                        return false;
                    sent.push_back(bytes);
                    return true;
                },
                [this](int ms) { slept += ms; },
                [this](const std::string&) { return fileAfterSleeps-- <= 0; }};
    }
};

TEST(DemoScriptTest, StepsBecomeTheGamesMessages) {
    std::string error;
    auto script = DemoScript::Parse("info;max;strt;act;act;act:7;act;wide:QUIT;send:run;"
                                    "wait:30;waitfile:/x;exit:5;quit",
                                    error);
    ASSERT_TRUE(script) << error;
    FakeWorld fake;
    fake.fileAfterSleeps = 3;
    auto host = DemoArguments::Parse({"/server", "/players:4"});
    // The act counter continues from an explicit number: ACT1, ACT2, then act:7, then ACT8. wide
    // sends UTF-16LE with a two-byte terminator. exit:5 ends the run with 5, so the final quit is
    // never sent.
    EXPECT_EQ(script->Run(host, fake.world(), 10), 5);
    std::vector<Bytes> expected = {Narrow("INFO/join /host:127.0.0.1"),
                                   Narrow("MAX4"),
                                   Narrow("STRT"),
                                   Narrow("ACT1"),
                                   Narrow("ACT2"),
                                   Narrow("ACT7"),
                                   Narrow("ACT8"),
                                   Bytes{'Q', 0, 'U', 0, 'I', 0, 'T', 0, 0, 0},
                                   Narrow("run")};
    EXPECT_EQ(fake.sent, expected);
    // 11 pauses between the steps that ran, the wait, three rounds for the file.
    EXPECT_EQ(fake.slept, 11 * 10 + 30 + 3 * 20);
    // Narrow appends a single zero byte.
    EXPECT_EQ(Text(Narrow("MAX4")), std::string("MAX4\0", 5));
}

TEST(DemoScriptTest, UnknownStepAndLostLobbyAreErrors) {
    std::string error;
    // The parse error names the unknown step.
    EXPECT_FALSE(DemoScript::Parse("info;jump", error));
    EXPECT_NE(error.find("jump"), std::string::npos);
    FakeWorld fake;
    fake.sendsAllowed = 1;
    auto script = DemoScript::DefaultFor(DemoArguments::Parse({"/server"}));
    // With only one send allowed, the default host script loses its lobby on the second send and
    // returns 1. A client's default script is empty.
    EXPECT_EQ(script.Run(DemoArguments::Parse({"/server"}), fake.world()), 1);
    EXPECT_TRUE(DemoScript::DefaultFor(DemoArguments::Parse({"/join"})).steps().empty());
}

TEST(DemoScriptTest, HostSendsItsMaximumOnlyOnceTheRoomExists) {
    // The server drops a maximum from someone outside a game, and STRT is
    // what makes the room.
    FakeWorld fake;
    const auto host = DemoArguments::Parse({"/server", "/players:4"});
    EXPECT_EQ(DemoScript::DefaultFor(host).Run(host, fake.world()), 0);
    // Gives the message's index, or the list size when it was never sent.
    const auto at = [&](const Bytes& message) {
        return std::find(fake.sent.begin(), fake.sent.end(), message) - fake.sent.begin();
    };
    ASSERT_LT(at(Narrow("MAX4")), static_cast<long>(fake.sent.size()));
    EXPECT_LT(at(Narrow("STRT")), at(Narrow("MAX4")));
}

// The demo game started as the lobby starts a game, reporting on the
// feedback channel.
class DemoGameLaunchTest : public ::testing::Test {
protected:
    // Launches with `line` after the program; runs the channel until the
    // game has ended. Answers the wait status.
    int Launch(const std::string& arguments, platform::EnvironmentList environment) {
        // Appending "" gives the folder a trailing separator, so the plain concatenation with the
        // program name forms a valid path.
        std::string folder = (testsupport::BinDir() / "").string();
        platform::GameStartRequest request{folder, "morvex-demo-game",
                                           folder + "morvex-demo-game " + arguments,
                                           m_listener.BeginLaunch()};
        // The game writes its arguments and working folder to this file, so the tests can check
        // how the command line was split.
        environment.emplace_back("MORVEX_DEMO_RECORD", (m_dir / "record.txt").string());
        for (auto& variable : environment)
            request.environment.push_back(variable);
        std::string error;
        auto plan = platform::PlanGameStart(request, {}, error);
        EXPECT_TRUE(plan) << error;
        if (!plan)
            return -1;
        // Waits at most 60 s; -1 means the run failed and the error says why.
        int status = RunGameToEnd(*plan, m_driver, std::chrono::seconds(60), error);
        EXPECT_NE(status, -1) << error;
        return status;
    }

    testsupport::TempDir m_dir;
    platform::PollDriver m_driver;
    std::vector<std::string> m_messages;
    // Each message is kept with all its bytes, including its terminating zero.
    feedback::FeedbackListener m_listener{m_driver, [this](std::span<const std::uint8_t> bytes) {
                                              m_messages.emplace_back(bytes.begin(), bytes.end());
                                          }};
    void SetUp() override { ASSERT_TRUE(m_listener.Open()); }
};

// The quotes around "Ben Hur" and around the empty password are removed, and the game runs in the
// bin folder.
TEST_F(DemoGameLaunchTest, HostReportsLikeTheGameAndExits) {
    int status = Launch("/server /name:\"Ben Hur\" /password:\"\" /players:4",
                        {{"MORVEX_DEMO_SCRIPT", "info;max;strt;act;quit"}});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> expected = {std::string("INFO/join /host:127.0.0.1\0", 26),
                                         std::string("MAX4\0", 5), std::string("STRT\0", 5),
                                         std::string("ACT1\0", 5), std::string("QUIT\0", 5)};
    EXPECT_EQ(m_messages, expected);
    EXPECT_EQ(testsupport::ReadText(m_dir / "record.txt"),
              "arg=/server\narg=/name:Ben Hur\narg=/password:\narg=/players:4\ncwd=" +
                  testsupport::BinDir().string() + "\n");
}

TEST_F(DemoGameLaunchTest, ClientFollowsItsScriptAndExitStatus) {
    int status = Launch("/join /host:127.0.0.1 /password:\"a b\"",
                        {{"MORVEX_DEMO_SCRIPT", "act:2;wide:QUIT;exit:4"}});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    std::vector<std::string> expected = {std::string("ACT2\0", 5),
                                         std::string("Q\0U\0I\0T\0\0\0", 10)};
    EXPECT_EQ(m_messages, expected);
    EXPECT_NE(testsupport::ReadText(m_dir / "record.txt").find("arg=/password:a b\n"),
              std::string::npos);
}

TEST_F(DemoGameLaunchTest, ScriptWithoutALobbyFails) {
    // An empty MORVEX_FEEDBACK_PORT leaves the game without a lobby, so its first step fails: exit
    // status 1 and no message.
    int status = Launch("/server", {{"MORVEX_DEMO_SCRIPT", "strt"}, {"MORVEX_FEEDBACK_PORT", ""}});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
