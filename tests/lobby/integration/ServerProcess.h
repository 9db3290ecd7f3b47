#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// A program of the build (build/bin) run as a child process.
class ChildProcess {
public:
    // Starts `program` with `args`; standard input and output become pipes
    // when `pipes` is set.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 bool pipes = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // How long a wait for a child may take before it counts as hung: long,
    // since a loaded machine may take seconds to start or end a program.
    static constexpr std::chrono::seconds kWaitLimit{60};

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Sends a signal and waits for the exit; the exit status (128 + the
    // signal for a signalled end), or -1 when it took longer than kWaitLimit.
    int Stop(int signal);
    int Wait();
    // Whether the child has ended, without waiting; its status is then kept.
    bool Reaped();
    void Write(const std::string& text);
    void CloseInput();
    // Reads standard output until `line` has been seen or `seconds` passed.
    bool WaitForLine(const std::string& line, double seconds = kWaitLimit.count());
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    void ReadAvailable(int timeoutMs);

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_status = -1;
    std::string m_partial;
    std::vector<std::string> m_lines;
};

// morvex-server on a free loopback port, with its log in `dir`.
class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& dir,
                           const std::vector<std::string>& extra = {});
    std::uint16_t Port() const { return m_port; }
    int Stop(int signal) { return m_child->Stop(signal); }
    // Sends a signal without waiting for anything.
    void Signal(int signal) const;
    std::string Log() const;

private:
    std::filesystem::path m_log;
    std::uint16_t m_port = 0;
    std::unique_ptr<ChildProcess> m_child;
};
