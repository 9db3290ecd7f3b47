#include "TempDir.h"
#include "TestData.h"
#include "platform/PollDriver.h"
#include "platform/feedback/FeedbackListener.h"
#include "platform/process/GameProcess.h"
#include "platform/process/GameStartPlan.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Runs a program found on the PATH; answers its pid, or -1.
pid_t Spawn(std::vector<std::string> arguments, posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

int RunToEnd(std::vector<std::string> arguments) {
    pid_t pid = Spawn(std::move(arguments));
    int status = -1;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return status;
}

bool OnPath(const char* program) {
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// One Wine prefix and one X server for the whole test run: making a prefix
// takes long, so every test shares it. Installer prompts for .NET and HTML
// support are turned off, Wine's debug output too.
class WineWorld {
public:
    bool start(std::string& error) {
        setenv("WINEPREFIX", (m_dir / "prefix").c_str(), 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        setenv("WINEDEBUG", "-all", 1);
        if (!startX(error))
            return false;
        if (RunToEnd({"wineboot", "--init"}) != 0 || RunToEnd({"wineserver", "-w"}) != 0) {
            error = "wineboot could not make the prefix";
            return false;
        }
        return true;
    }

    ~WineWorld() {
        RunToEnd({"wineserver", "-k"});
        if (m_xserver > 0) {
            kill(m_xserver, SIGTERM);
            waitpid(m_xserver, nullptr, 0);
        }
    }

    std::filesystem::path prefix() const { return m_dir / "prefix"; }

private:
    // Xvfb on a display it picks itself, told back through a pipe.
    bool startX(std::string& error) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        m_xserver = Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-nolisten", "tcp",
                           "-screen", "0", "640x480x24"},
                          &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        std::string display;
        char c;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(pipeEnds[0]);
        if (m_xserver <= 0 || display.empty()) {
            error = "Xvfb did not start";
            return false;
        }
        setenv("DISPLAY", (":" + display).c_str(), 1);
        return true;
    }

    testsupport::TempDir m_dir;
    pid_t m_xserver = -1;
};

class WinRelayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("wine") || !OnPath("Xvfb") || !OnPath("wineserver"))
            return;
        s_world = std::make_unique<WineWorld>();
        if (!s_world->start(s_error))
            s_world.reset();
    }
    static void TearDownTestSuite() { s_world.reset(); }

    void SetUp() override {
        if (!OnPath("wine") || !OnPath("Xvfb"))
            GTEST_SKIP() << "needs wine and Xvfb (scripts/deps installs them)";
        ASSERT_TRUE(s_world) << s_error;
        ASSERT_TRUE(m_listener.Open());
    }

    static std::unique_ptr<WineWorld> s_world;
    static std::string s_error;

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
    request.commandLine = "C:\\Games\\Test Game\\relaytestgame.exe /server /name:\"J\xe4rn Ol\" "
                          "/password:\"\" /players:4";
    request.environment = m_listener.BeginLaunch();
    auto wine = platform::WineSetup::FromEnvironment(testsupport::BinDir());
    std::string error;
    auto plan = platform::PlanGameStart(request, wine, error);
    ASSERT_TRUE(plan) << error;

    std::atomic<bool> ended = false;
    std::atomic<int> status = -1;
    platform::GameProcess game;
    ASSERT_TRUE(game.Start(
        *plan, [&](int s) { status = s, ended = true; }, error))
        << error;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!ended && std::chrono::steady_clock::now() < deadline)
        m_driver.RunOnce(100);
    while (m_driver.RunOnce(200) > 0) {
    }
    game.Terminate();
    game.Join();

    ASSERT_TRUE(ended) << "the relay did not end with the game";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the game's own exit code";
    const char16_t wide[] = u"INFO wide \u00e4";
    std::vector<std::string> expected = {
        std::string("STRT\0", 5),
        std::string(reinterpret_cast<const char*>(wide), sizeof wide),
        "CMD:" + request.commandLine + std::string(1, '\0'),
        std::string("DIR:C:\\Games\\Test Game\0", 23),
    };
    EXPECT_EQ(m_messages, expected);
}

} // namespace
