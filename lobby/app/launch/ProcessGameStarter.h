#pragma once

#include "app/launch/GameStarter.h"
#include "platform/process/GameProcess.h"
#include "platform/process/GameStartPlan.h"

#include <functional>

namespace feedback {
class FeedbackListener;
}

// Starts the game as a child process: natively, or through the Wine relay
// for a Windows program. Each launch gets a fresh token of the feedback
// listener in its environment. The watch thread's report of the game's end
// is handed to `postToMain`, which must run it on the main thread.
class ProcessGameStarter : public GameStarter {
public:
    using PostToMain = std::function<void(std::function<void()>)>;

    ProcessGameStarter(feedback::FeedbackListener& listener, platform::WineSetup wine,
                       PostToMain postToMain);

    bool start(const std::string& installFolder, const std::string& executable,
               const std::string& commandLine, std::function<void()> ended) override;
    bool running() const override { return m_process.running(); }
    platform::GameProcess& process() { return m_process; }

private:
    feedback::FeedbackListener& m_listener;
    platform::WineSetup m_wine;
    PostToMain m_post;
    platform::GameProcess m_process;
};
