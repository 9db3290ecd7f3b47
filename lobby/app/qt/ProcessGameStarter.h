#pragma once

#include "app/launch/GameStarter.h"
#include "platform/feedback/FeedbackListener.h"
#include "platform/process/GameProcess.h"

#include <QObject>
#include <functional>
#include <span>

// Starts the game as a child process (through our relay under Wine for a
// Windows game) and opens the loopback channel on which it reports. The
// process watch runs on its own thread; the game's end is posted to the
// main thread. Reports go to `onMessage` on the main thread.
class ProcessGameStarter : public GameStarter {
public:
    using MessageHandler = std::function<void(std::span<const std::uint8_t> bytes)>;

    ProcessGameStarter(platform::SocketWatcher& watcher, MessageHandler onMessage);
    ~ProcessGameStarter() override;

    bool start(const std::string& installFolder, const std::string& executable,
               const std::string& commandLine, std::function<void()> ended) override;
    bool running() const override { return m_process.running(); }

private:
    QObject m_context; // drops the posted end once the starter is gone
    feedback::FeedbackListener m_listener;
    platform::GameProcess m_process;
};
