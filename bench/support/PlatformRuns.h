#pragma once

// Window benchmarks measure on two platforms: Qt's offscreen platform, and
// xcb on an X server (Xvfb) that the benchmark starts on a free display, so
// the figures include what a real server does with what the window sends.
// RunOnEveryPlatform runs the benchmark program once per platform as a child
// process with the same arguments; without Xvfb the xcb run is skipped with
// a message. In a child, Platform() names its platform and XServerPid() the
// server's process (0 without one).

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace benchsupport {

inline const char* Platform() {
    const char* run = std::getenv("TX_BENCH_PLATFORM_RUN");
    return run ? run : "";
}

inline pid_t XServerPid() {
    const char* pid = std::getenv("TX_BENCH_XSERVER_PID");
    return pid ? static_cast<pid_t>(std::atol(pid)) : 0;
}

// CPU time a process has run, in nanoseconds, from the scheduler's account
// of each of its threads; 0 when it cannot be read.
inline double ProcessCpuNs(pid_t pid) {
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (in >> ns)
                total += ns;
        }
        closedir(dir);
    }
    return total;
}

inline double OwnCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

namespace detail {

inline int RunChild(char** argv, const std::vector<std::string>& env) {
    std::vector<std::string> all(env);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& own : env)
            replaced |= own.compare(0, key.size(), key) == 0;
        if (!replaced)
            all.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : all)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0)
        return 1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

inline std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string file = dirs.substr(start, end - start) + "/Xvfb";
        if (access(file.c_str(), X_OK) == 0)
            return file;
        start = end + 1;
    }
    return {};
}

// Starts Xvfb on a display it picks itself (-displayfd): no race with other
// servers on the machine. Answers the display number, or -1.
inline int StartXvfb(const std::string& xvfb, const char* screen, pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const std::string fd = std::to_string(fds[1]);
    const char* args[] = {xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                          screen,       "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return std::atoi(number.c_str());
}

} // namespace detail

// In the parent: runs the program on offscreen and on xcb under Xvfb and
// answers the worse exit status. In a child: answers -1, and the caller
// goes on to measure. The server's screen is large enough for the window.
inline int RunOnEveryPlatform(char** argv, const char* screen = "1280x1024x24") {
    if (*Platform())
        return -1;
    std::printf("== platform offscreen ==\n");
    std::fflush(stdout);
    int result =
        detail::RunChild(argv, {"TX_BENCH_PLATFORM_RUN=offscreen", "QT_QPA_PLATFORM=offscreen"});
    const std::string xvfb = detail::FindXvfb();
    pid_t server = 0;
    const int display = xvfb.empty() ? -1 : detail::StartXvfb(xvfb, screen, server);
    if (display < 0) {
        std::printf("== platform xcb: skipped, %s ==\n",
                    xvfb.empty() ? "no Xvfb on the PATH" : "Xvfb did not start");
        return result;
    }
    std::printf("== platform xcb on Xvfb :%d ==\n", display);
    std::fflush(stdout);
    const int xcb = detail::RunChild(argv, {"TX_BENCH_PLATFORM_RUN=xcb", "QT_QPA_PLATFORM=xcb",
                                            "DISPLAY=:" + std::to_string(display),
                                            "TX_BENCH_XSERVER_PID=" + std::to_string(server)});
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return std::max(result, xcb);
}

} // namespace benchsupport
