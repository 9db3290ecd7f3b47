/*
 * Runs the Windows relay test game under a shared Wine prefix and checks that the lobby listener
 * receives its messages byte for byte. One WineWorld is started for the whole suite, and each test
 * opens its own FeedbackListener on a PollDriver, which appends every received block to
 * m_messages. The test installs the game in a folder whose name has a blank and starts it with a
 * plan built from the listener's launch environment. It then expects the game's exit code and its
 * four blocks in order.
 */
#include "GameRun.h"
#include "TempDir.h"
#include "TestData.h"
#include "WineWorld.h"
#include "platform/PollDriver.h"
#include "platform/feedback/FeedbackListener.h"
#include "platform/process/GameStartPlan.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>

namespace {

class WinRelayTest : public ::testing::Test {
protected:
    // Starts the prefix and X server once per suite; if that fails, s_world is dropped and s_error
    // keeps the reason for SetUp to report.
    static void SetUpTestSuite() {
        if (!WineWorld::Available())
            return;
        s_world = std::make_unique<WineWorld>();
        if (!s_world->start(s_error))
            s_world.reset();
    }
    static void TearDownTestSuite() { s_world.reset(); }

    void SetUp() override {
        if (!WineWorld::Available())
            GTEST_SKIP() << "needs wine and Xvfb (scripts/deps installs them)";
        // A failed start fails every test here instead of skipping it.
        ASSERT_TRUE(s_world) << s_error;
        ASSERT_TRUE(m_listener.Open());
    }

    static std::unique_ptr<WineWorld> s_world;
    static std::string s_error;

    // Declared before m_messages and m_listener, so both exist when the listener is built with a
    // reference to the driver and a callback into the vector.
    platform::PollDriver m_driver;
    std::vector<std::string> m_messages;
    feedback::FeedbackListener m_listener{m_driver, [this](std::span<const std::uint8_t> bytes) {
                                              m_messages.emplace_back(bytes.begin(), bytes.end());
                                          }};
};

std::unique_ptr<WineWorld> WinRelayTest::s_world;
std::string WinRelayTest::s_error;

TEST_F(WinRelayTest, GameUnderWineReachesTheLobbyWithExactlyItsBytes) {
    // Installed as a Windows game is: in a folder with a blank on drive C:.
    auto folder = s_world->prefix() / "drive_c/Games/Test Game";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(RELAY_TEST_GAME, folder / "relaytestgame.exe",
                               std::filesystem::copy_options::overwrite_existing);

    platform::GameStartRequest request;
    request.folder = "C:\\Games\\Test Game\\";
    request.executable = "relaytestgame.exe";
    // Byte \xe4 is passed as a single byte, not as UTF-8, and the empty quoted password checks
    // that empty arguments survive the launch.
    request.commandLine = "C:\\Games\\Test Game\\relaytestgame.exe /server /name:\"J\xe4rn Ol\" "
                          "/password:\"\" /players:4";
    request.environment = m_listener.BeginLaunch();
    auto wine = platform::WineSetup::FromEnvironment(testsupport::BinDir());
    std::string error;
    auto plan = platform::PlanGameStart(request, wine, error);
    ASSERT_TRUE(plan) << error;

    int status = RunGameToEnd(*plan, m_driver, std::chrono::minutes(5), error);
    ASSERT_NE(status, -1) << error;
    // The status -2 means the relay did not end together with the game.
    ASSERT_NE(status, -2) << "the relay did not end with the game";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the game's own exit code";
    const char16_t wide[] = u"INFO wide \u00e4";
    // Each 8-bit block carries its terminating NUL, and the wide block is the raw UTF-16 text
    // including its two-byte terminator. The directory is expected without the trailing backslash
    // that request.folder has: "DIR:" plus 18 characters plus NUL gives 23 bytes.
    std::vector<std::string> expected = {
        std::string("STRT\0", 5),
        std::string(reinterpret_cast<const char*>(wide), sizeof wide),
        "CMD:" + request.commandLine + std::string(1, '\0'),
        std::string("DIR:C:\\Games\\Test Game\0", 23),
    };
    EXPECT_EQ(m_messages, expected);
}

} // namespace
