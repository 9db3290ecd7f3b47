/*
 * Starts one game process at a time, and reports its end back on the thread that owns m_context. A
 * start is refused while a game still runs or when the feedback listener cannot open. Otherwise
 * the request carries the listener's launch environment, gets planned with the Wine setup found
 * beside the application, and is started; the process's end is posted through m_context.
 */
#include "app/qt/ProcessGameStarter.h"

#include "log/Log.h"
#include "platform/process/GameStartPlan.h"

#include <QCoreApplication>

ProcessGameStarter::ProcessGameStarter(platform::SocketWatcher& watcher, MessageHandler onMessage)
    : m_listener(watcher, std::move(onMessage)) {}

ProcessGameStarter::~ProcessGameStarter() = default;

bool ProcessGameStarter::start(const std::string& installFolder, const std::string& executable,
                               const std::string& commandLine, std::function<void()> ended) {
    if (m_process.running())
        return false;
    if (!m_listener.isOpen() && !m_listener.Open())
        return false;
    // running() just returned false, so any earlier process has ended; it is joined before
    // m_process is started again.
    m_process.Join();
    platform::GameStartRequest request;
    request.folder = installFolder;
    request.executable = executable;
    request.commandLine = commandLine;
    request.environment = m_listener.BeginLaunch();
    const auto wine =
        platform::WineSetup::FromEnvironment(QCoreApplication::applicationDirPath().toStdString());
    std::string error;
    const std::optional<platform::GameStartPlan> plan =
        platform::PlanGameStart(request, wine, error);
    if (!plan || !m_process.Start(
                     *plan,
                     [this, ended](int) {
                         // This callback runs on the process watch thread. The queued invoke on
                         // m_context moves `ended` to m_context's thread and drops it once the
                         // starter, and with it m_context, is gone. The exit code is ignored.
                         QMetaObject::invokeMethod(&m_context, ended, Qt::QueuedConnection);
                     },
                     error)) {
        // `error` is filled either by PlanGameStart or by Start, whichever failed.
        LogLine("Fehler: GameStarter.start %s", error.c_str());
        return false;
    }
    return true;
}
