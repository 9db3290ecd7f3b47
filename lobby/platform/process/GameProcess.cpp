/*
 * Starts a game as a child process with posix_spawn and reaps it from a watch thread. Start
 * refuses while a game runs, joins any finished watch thread, builds argv and the environment, and
 * spawns the process in its own process group before starting watch. watch polls waitpid every
 * kPollInterval until the child ends or m_stop is set. The destructor sets m_stop and wakes watch
 * through m_wake, so the thread returns without reaping and the game keeps running. The watch
 * thread clears m_running just before calling the end callback.
 */
#include "platform/process/GameProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// The lobby's environment with the plan's variables set over it.
std::vector<std::string> ChildEnvironment(const EnvironmentList& extra) {
    // A map lets the plan's names replace inherited ones and yields the result sorted by name;
    // entries with no '=' or an empty name are dropped.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        std::size_t equals = text.find('=');
        if (equals != std::string_view::npos && equals > 0)
            variables[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
    }
    for (const auto& [name, value] : extra)
        variables[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : variables)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers point into the strings of texts, so texts must outlive their use and must not be
// resized meanwhile. The trailing null ends the argv or envp array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Holds posix_spawn's attribute and file-action records for one call.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // A process group of its own, default signal handling and an empty
    // signal mask, the working directory, and none of the lobby's
    // descriptors beyond the standard three.
    int prepare(const std::filesystem::path& workingDir) {
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        // These are reset to default in the child, so a disposition set in the lobby, such as an
        // ignored SIGPIPE, does not carry over into the game.
        for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGQUIT})
            sigaddset(&defaults, signal);
        int result = posix_spawnattr_setflags(
            &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (result == 0)
            result = posix_spawnattr_setpgroup(&attributes, 0);
        if (result == 0)
            result = posix_spawnattr_setsigmask(&attributes, &none);
        if (result == 0)
            result = posix_spawnattr_setsigdefault(&attributes, &defaults);
        if (result == 0 && !workingDir.empty())
            result = posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
        if (result == 0)
            result = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        return result;
    }

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

} // namespace

GameProcess::~GameProcess() {
    {
        std::lock_guard lock(m_wakeMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    Join();
}

bool GameProcess::Start(const GameStartPlan& plan, EndCallback onEnd, std::string& error) {
    if (m_running) {
        error = "a game is running";
        return false;
    }
    // Joins a previous game's watch thread, which has already cleared m_running but may still be
    // in its callback. Assigning m_thread while it is joinable would call std::terminate.
    Join();
    if (plan.program.empty() || plan.arguments.empty()) {
        error = "nothing to start";
        return false;
    }
    // Copies are needed because Pointers takes writable strings that must stay alive until
    // posix_spawn returns.
    std::vector<std::string> arguments = plan.arguments;
    std::vector<std::string> environment = ChildEnvironment(plan.environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    SpawnSetup setup;
    int result = setup.prepare(plan.workingDir);
    pid_t pid = -1;
    if (result == 0)
        result = posix_spawn(&pid, plan.program.c_str(), &setup.actions, &setup.attributes,
                             argv.data(), envp.data());
    if (result != 0) {
        // posix_spawn returns an error number instead of setting errno, hence strerror(result).
        error = plan.program.string() + ": " + std::strerror(result);
        return false;
    }
    m_pid = pid;
    m_stop = false;
    m_running = true;
    // m_pid and the flags are set before the thread is created, so watch sees them.
    m_thread = std::thread(&GameProcess::watch, this, std::move(onEnd));
    return true;
}

void GameProcess::watch(EndCallback onEnd) {
    std::unique_lock lock(m_wakeMutex);
    while (!m_stop) {
        // Returns true only once m_stop is set; the thread then leaves without reaping the child.
        if (m_wake.wait_for(lock, kPollInterval, [this] { return m_stop.load(); }))
            return;
        int status = 0;
        pid_t result = ::waitpid(m_pid, &status, WNOHANG);
        // A result of 0 means the child is still running, and EINTR simply retries on the next
        // tick.
        if (result == 0 || (result < 0 && errno == EINTR))
            continue;
        // The mutex is released before the callback so the destructor can take it without waiting.
        // Any other waitpid failure also ends watching and is reported as status -1.
        lock.unlock();
        m_running = false;
        if (onEnd)
            onEnd(result == m_pid ? status : -1);
        return;
    }
}

void GameProcess::Terminate() {
    // A negative pid signals the whole process group, including processes the game started itself.
    if (m_running && m_pid > 0)
        ::kill(-m_pid, SIGKILL);
}

void GameProcess::Join() {
    // A thread cannot join itself, so a call from the watch thread, for example from the end
    // callback, is skipped.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

} // namespace platform
