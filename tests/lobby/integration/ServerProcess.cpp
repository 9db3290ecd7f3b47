/*
 * Starts child programs and collects what they print, and runs morvex-server as one such child on
 * a loopback port the system picks. ChildProcess spawns a program, optionally with pipes on its
 * standard input and output, and splits the output into lines whenever it is polled. Wait, Stop
 * and WaitForLine all read output while they wait, so a child that writes a lot is not stalled on
 * a full pipe. ServerProcess learns its port from a file the server writes once it listens, and
 * rereads the log file on every Log call.
 */
#include "ServerProcess.h"

#include "TestData.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The spawned programs inherit the test's environment.
extern char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           bool pipes) {
    // argv points into the strings of all, which lives until posix_spawn has returned.
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Both pipes are close-on-exec; dup2 in the child makes descriptors 0 and 1 that are not, so
    // only those two survive the exec.
    if (pipes && pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    }
    // On failure m_pid is -1, so Reaped returns false, Wait returns -1 and the destructor sends no
    // signal.
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends; without closing out[1], reading m_out would never see
    // end of file after the child exits.
    if (pipes) {
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
}

ChildProcess::~ChildProcess() {
    // A child still running is killed and reaped, so no process outlives its object.
    if (m_pid > 0 && m_status == -1)
        Stop(SIGKILL);
    for (int fd : {m_in, m_out})
        if (fd >= 0)
            close(fd);
}

bool ChildProcess::Reaped() {
    if (m_pid <= 0)
        return false;
    if (m_status != -1)
        return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    // The exit code, or 128 plus the signal number for a killed child: SIGKILL, 9, gives 137.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // What it wrote last is still in the pipe.
    for (int rest = 0; rest < 100 && m_out >= 0; ++rest)
        ReadAvailable(10);
    return true;
}

int ChildProcess::Wait() {
    if (m_pid <= 0)
        return -1;
    // Only a bound on a hang: a loaded machine may take seconds to end a program.
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!Reaped()) {
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        // Reading while waiting drains the pipe, so a child blocked writing to a full pipe can
        // finish.
        if (m_out >= 0)
            ReadAvailable(10);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_status;
}

int ChildProcess::Stop(int signal) {
    if (m_pid > 0 && m_status == -1)
        kill(m_pid, signal);
    return Wait();
}

void ChildProcess::Write(const std::string& text) {
    if (m_in >= 0) [[maybe_unused]]
        auto written = write(m_in, text.data(), text.size());
}

void ChildProcess::CloseInput() {
    if (m_in >= 0)
        close(m_in);
    // Set to -1 so the destructor does not close it a second time; the child sees end of input.
    m_in = -1;
}

void ChildProcess::ReadAvailable(int timeoutMs) {
    pollfd p{m_out, POLLIN, 0};
    // A timeout or an error leaves every buffer as it is.
    if (poll(&p, 1, timeoutMs) <= 0)
        return;
    char buffer[4096];
    const ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got == 0) {
        // The child closed its output; from here on waiting must sleep, or
        // Wait() would spin until the child can be reaped.
        close(m_out);
        m_out = -1;
    }
    if (got <= 0)
        return;
    // Output is kept in m_partial until a newline arrives; a last line without a newline never
    // appears among the lines.
    m_partial.append(buffer, static_cast<std::size_t>(got));
    for (auto end = m_partial.find('\n'); end != std::string::npos; end = m_partial.find('\n')) {
        m_lines.push_back(m_partial.substr(0, end));
        m_partial.erase(0, end + 1);
    }
}

// Every line read so far is checked in each round, so a line read before the call also counts.
bool ChildProcess::WaitForLine(const std::string& line, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        for (const auto& seen : m_lines)
            if (seen == line)
                return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ReadAvailable(20);
    }
}

ServerProcess::ServerProcess(const std::filesystem::path& dir,
                             const std::vector<std::string>& extra)
    : m_log(dir / "server.log") {
    const auto portFile = dir / "server.port";
    std::vector<std::string> args = {"--listen",        "127.0.0.1:0", "--port-file",
                                     portFile.string(), "--log",       m_log.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // A server started before in the same folder left its port behind.
    std::error_code error;
    // Removing the old file means the loop below can only read a port from this server.
    std::filesystem::remove(portFile, error);
    m_child =
        std::make_unique<ChildProcess>((testsupport::BinDir() / "morvex-server").string(), args);
    // The server writes its port once it listens; it is waited for until
    // then, or until the server has ended (a refused option).
    const auto deadline = std::chrono::steady_clock::now() + ChildProcess::kWaitLimit;
    // Ends when the port is read, when the server has exited, or at the deadline; in the last two
    // cases m_port stays 0.
    while (!m_port && !m_child->Reaped() && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        unsigned port = 0;
        if (in >> port)
            m_port = static_cast<std::uint16_t>(port);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ServerProcess::Signal(int signal) const {
    // No signal is sent when the server could not be spawned.
    if (m_child->Started())
        kill(m_child->Pid(), signal);
}

std::string ServerProcess::Log() const {
    std::ifstream in(m_log);
    // The whole file is read again on each call, so every call includes everything logged up to
    // then.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
