#pragma once

#include "platform/process/GameStartPlan.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace platform {

// One running game: created with posix_spawn (never through a shell) in a
// process group of its own, and watched by a thread that does nothing but
// look at the process every 200 ms and reap it. When the game has ended the
// thread calls the end callback once, on the watch thread: the application
// posts it to its main thread, which does everything else.
class GameProcess {
public:
    // The wait status as waitpid() gave it.
    using EndCallback = std::function<void(int waitStatus)>;
    static constexpr std::chrono::milliseconds kPollInterval{200};

    GameProcess() = default;
    // Stops watching (joining the thread) but leaves the game running, as
    // the lobby leaves a game running when it closes.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Creates the process and starts the watch thread. False, with a reason
    // in `error`, when the process cannot be created or one is running.
    bool Start(const GameStartPlan& plan, EndCallback onEnd, std::string& error);

    // True from a successful Start until the watch thread has reaped the game.
    bool running() const { return m_running.load(); }
    pid_t pid() const { return m_pid; }

    // Kills the game's whole process group (tests, and a lobby that must go).
    void Terminate();
    // Waits for the watch thread to finish; call it after the end callback
    // ran (from another thread than the watch thread), before a new Start.
    void Join();

private:
    void watch(EndCallback onEnd);

    pid_t m_pid = -1;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

} // namespace platform
