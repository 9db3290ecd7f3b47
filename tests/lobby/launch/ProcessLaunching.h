#pragma once

// The launch with real processes: the production starter, a feedback
// listener and the game's end posted back to the test's main loop.
#include "SessionLobby.h"
#include "app/config/LobbyConfig.h"
#include "app/launch/GameLauncher.h"
#include "app/launch/ProcessGameStarter.h"
#include "platform/feedback/FeedbackListener.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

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

// One player's lobby with the production launch. Every copy-data block the
// game sends is kept in `reports`, byte for byte, before the launcher acts
// on it.
struct ProcessLaunching {
    SessionPlayer& p;
    MainQueue& main;
    testsupport::TempDir data;
    LobbyConfig config{data.path()};
    std::vector<std::string> reports;
    feedback::FeedbackListener listener;
    ProcessGameStarter starter;
    GameLauncher launcher{p.session, p.window, config, starter};

    ProcessLaunching(SessionPlayer& player, MainQueue& queue, platform::SocketWatcher& watcher,
                     platform::WineSetup wine = {})
        : p(player), main(queue), listener(watcher,
                                           [this](std::span<const std::uint8_t> bytes) {
                                               reports.emplace_back(bytes.begin(), bytes.end());
                                               launcher.onCopyData(bytes.data(), bytes.size());
                                           }),
          starter(listener, std::move(wine),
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
