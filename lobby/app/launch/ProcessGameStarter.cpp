/*
 * Starts the game from a plan built out of the request and the Wine setup, and hands the process's
 * end report to the poster for the main thread. The feedback listener is opened on the first start
 * that finds it closed; if that fails the game still starts, but without the listener's launch
 * environment.
 */
#include "app/launch/ProcessGameStarter.h"

#include "log/Log.h"
#include "platform/feedback/FeedbackListener.h"

#include <optional>
#include <utility>

ProcessGameStarter::ProcessGameStarter(feedback::FeedbackListener& listener,
                                       platform::WineSetup wine, PostToMain postToMain)
    : m_listener(listener), m_wine(std::move(wine)), m_post(std::move(postToMain)) {}

bool ProcessGameStarter::start(const std::string& installFolder, const std::string& executable,
                               const std::string& commandLine, std::function<void()> ended) {
    if (!m_listener.isOpen() && !m_listener.Open())
        LogLine("Fehler: ProcessGameStarter.start no feedback channel, the game cannot report.");
    platform::GameStartRequest request{installFolder, executable, commandLine, {}};
    if (m_listener.isOpen())
        request.environment = m_listener.BeginLaunch();
    std::string error;
    const std::optional<platform::GameStartPlan> plan =
        platform::PlanGameStart(request, m_wine, error);
    // The end callback ignores the exit code and captures the poster by value rather than the
    // starter. A failed plan and a failed start share one log line with the error text.
    if (!plan ||
        !m_process.Start(
            *plan, [post = m_post, ended = std::move(ended)](int) { post(ended); }, error)) {
        LogLine("Fehler: ProcessGameStarter.start %s", error.c_str());
        return false;
    }
    return true;
}
