// The launch with real processes: the production starter, its watch of the
// game and the game's end posted back to the test's main loop.
#include "SessionLobby.h"
#include "app/config/LobbyConfig.h"
#include "app/launch/GameLauncher.h"
#include "app/launch/ProcessGameStarter.h"
#include "platform/feedback/FeedbackListener.h"

#include <filesystem>
#include <functional>
#include <mutex>

namespace {

// What the watch thread posts, run by the test's loop as the main thread.
class MainQueue {
public:
    void Post(std::function<void()> work) {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    void Drain() {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(m_mutex);
            work.swap(m_work);
        }
        for (auto& w : work)
            w();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_work;
};

struct ProcessLaunching {
    SessionPlayer& p;
    MainQueue& main;
    testsupport::TempDir data;
    LobbyConfig config{data.path()};
    feedback::FeedbackListener listener;
    ProcessGameStarter starter;
    GameLauncher launcher{p.session, p.window, config, starter};

    ProcessLaunching(SessionPlayer& player, MainQueue& queue, platform::SocketWatcher& watcher)
        : p(player), main(queue), listener(watcher,
                                           [this](std::span<const std::uint8_t> bytes) {
                                               launcher.onCopyData(bytes.data(), bytes.size());
                                           }),
          starter(listener, platform::WineSetup{},
                  [this](std::function<void()> work) { main.Post(std::move(work)); }) {}
    ~ProcessLaunching() {
        starter.process().Terminate();
        starter.process().Join();
    }
    GameLaunchState& state() { return p.session.LaunchState(); }
};

class ProcessLaunch : public SessionLobby {
protected:
    template <typename Done> bool UntilMain(Done done) {
        return Until([&] {
            main.Drain();
            return done();
        });
    }
    MainQueue main;
};

std::string ProgramFolder(const char* name) {
    for (const char* folder : {"/usr/bin/", "/bin/"})
        if (std::filesystem::exists(std::string(folder) + name))
            return folder;
    return "";
}

TEST_F(ProcessLaunch, AGameThatEndsTakesTheLobbyBackToIdle) {
    StartServer();
    ProcessLaunching alice(Connect("alice"), main, driver);
    const std::string folder = ProgramFolder("true");
    ASSERT_FALSE(folder.empty());
    alice.config.setInstalled({{7, folder, "true"}});
    alice.launcher.Settings() = {7, 0, "Duell", ""};
    alice.launcher.launchHost(7);
    EXPECT_EQ(alice.state().launchedType, 7);
    EXPECT_TRUE(alice.p.window.minimized);
    ASSERT_TRUE(UntilMain([&] { return !alice.launcher.gameRunning(); }));
    EXPECT_EQ(alice.state().launchedType, -1);
    EXPECT_FALSE(alice.state().gameMode);
    EXPECT_FALSE(alice.p.window.minimized);
    EXPECT_TRUE(alice.p.window.shown.count("newgame"));
    EXPECT_TRUE(alice.listener.isOpen());
}

TEST_F(ProcessLaunch, AProgramThatCannotStartIsReported) {
    StartServer();
    ProcessLaunching alice(Connect("alice"), main, driver);
    alice.p.window.chat.clear();
    alice.config.setInstalled({{7, (dir.path() / "nirgends").string() + "/", "spiel"}});
    alice.launcher.launchHost(7);
    EXPECT_TRUE(alice.p.window.hasChat("ErrorFailedToStartGame"));
    EXPECT_FALSE(alice.launcher.gameRunning());
    EXPECT_EQ(alice.state().launchedType, -1);
}

} // namespace
