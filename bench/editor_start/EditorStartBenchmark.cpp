// The editor's start as a person sees it: from starting the program, with a
// map named on its command line, to its first painted map, on a real X
// server. The benchmark starts Xvfb on a free display itself (and openbox as
// the window manager when it is installed); without Xvfb it is skipped with
// a message. The program reports its first painted map with a line on its
// output (TESSARO_FIRST_FRAME_MARKER). The peer is a bare Qt window of the
// same size, measured the same way in the same run. Figures: the median
// wall time of each, with the load average, since the machine is shared.
// Target: the editor under 300 ms on a quiet machine.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kFrameLimit = std::chrono::seconds(60);
constexpr int kIterations = 15;

struct Child {
    pid_t pid = -1;
    int output = -1; // the child's standard output; -1 when not captured
};

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Starts `argv` with exactly `env`; standard error is dropped, standard
// output is captured when asked, and `extraFd` becomes the child's fd 3.
std::optional<Child> Spawn(std::vector<std::string> argv, std::vector<std::string> env,
                           bool captureOutput, int extraFd = -1) {
    int pipeFds[2] = {-1, -1};
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (extraFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    Child child;
    auto args = Pointers(argv);
    auto vars = Pointers(env);
    const int failed =
        posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput)
        close(pipeFds[1]);
    if (failed) {
        if (captureOutput)
            close(pipeFds[0]);
        return std::nullopt;
    }
    child.output = captureOutput ? pipeFds[0] : -1;
    return child;
}

void Stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        const auto end = Clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (waitpid(child.pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                kill(child.pid, SIGKILL);
                waitpid(child.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (child.output >= 0)
        close(child.output);
    child = Child{};
}

// Reads `fd` until a whole line has come; false at its end or after `limit`.
bool WaitForLine(int fd, Clock::duration limit, std::string* line = nullptr) {
    const auto end = Clock::now() + limit;
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        text.append(buffer, static_cast<size_t>(got));
    }
    if (line)
        *line = text.substr(0, text.find('\n'));
    return true;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double OneMinuteLoad() {
    return std::atof(LoadAverage().c_str());
}

struct Session {
    fs::path bin, demo, home, map;
    std::string display;
    Child xserver, windowManager;
    std::vector<std::string> Env() const {
        std::vector<std::string> env{"DISPLAY=" + display, "HOME=" + home.string(),
                                     "XDG_RUNTIME_DIR=" + home.string(), "LANG=C.UTF-8",
                                     "TESSARO_FIRST_FRAME_MARKER=1"};
        if (const char* path = std::getenv("PATH"))
            env.push_back(std::string("PATH=") + path);
        return env;
    }
};

Session g_session;

// Xvfb on a display it picks itself; the number comes back on a pipe.
bool StartXServer(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe";
        return false;
    }
    auto xserver = Spawn(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"},
        {}, false, fds[1]);
    close(fds[1]);
    if (!xserver) {
        close(fds[0]);
        why = "Xvfb cannot be started";
        return false;
    }
    g_session.xserver = *xserver;
    std::string number;
    const bool got = WaitForLine(fds[0], std::chrono::seconds(60), &number);
    close(fds[0]);
    if (!got || number.empty()) {
        why = "Xvfb gave no display";
        return false;
    }
    g_session.display = ":" + number;
    if (OnPath("openbox")) {
        if (auto wm = Spawn({"openbox", "--sm-disable"}, g_session.Env(), false)) {
            g_session.windowManager = *wm;
            // Time to take the screen over before the first window comes.
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    return true;
}

bool MakeMap(std::string& why) {
    g_session.map = g_session.home / "Demokarte.tsd";
    auto cli = Spawn({(g_session.bin / "tessaro-cli").string(), "--data", g_session.demo.string(),
                      "new", "--towns", "40", "--seed", "1", "--random", g_session.map.string()},
                     g_session.Env(), false);
    int status = 0;
    if (!cli || waitpid(cli->pid, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        why = "tessaro-cli cannot make the demo map";
        return false;
    }
    return true;
}

// Starts `argv` again and again, each time until its first frame line.
void StartToFirstFrame(benchmark::State& state, std::vector<std::string> argv) {
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto child = Spawn(argv, g_session.Env(), true);
        if (!child) {
            state.SkipWithError("cannot start the program");
            return;
        }
        const bool painted = WaitForLine(child->output, kFrameLimit);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        Stop(*child);
        if (!painted) {
            state.SkipWithError("no first frame");
            return;
        }
        state.SetIterationTime(took);
        seconds.push_back(took);
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
    state.counters["min_ms"] = seconds.front() * 1000;
    state.counters["load_1min"] = OneMinuteLoad();
}

void EditorStart(benchmark::State& state) {
    StartToFirstFrame(state, {(g_session.bin / "tessaro").string(), "--data",
                              g_session.demo.string(), g_session.map.string()});
}
BENCHMARK(EditorStart)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);

void BareQtWindowStart(benchmark::State& state) {
    StartToFirstFrame(state,
                      {(g_session.bin.parent_path() / "bench" / "bench_qt_window_peer").string()});
}
BENCHMARK(BareQtWindowStart)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    g_session.bin = build / "bin";
    g_session.demo = build / "demo" / "editor";
    char home[] = "/tmp/bench_editor_start.XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("bench_editor_start: mkdtemp");
        return 1;
    }
    g_session.home = home;
    if (!OnPath("Xvfb")) {
        std::printf("bench_editor_start: skipped: Xvfb is not installed (scripts/deps installs "
                    "it), so no X server can be started\n");
        fs::remove_all(g_session.home);
        return 0;
    }
    std::string why;
    int status = 0;
    if (StartXServer(why) && MakeMap(why)) {
        benchmark::Initialize(&argc, argv);
        benchmark::AddCustomContext("display",
                                    g_session.display + (g_session.windowManager.pid > 0
                                                             ? " (Xvfb, openbox)"
                                                             : " (Xvfb, no window manager)"));
        benchmark::AddCustomContext("load average at start", LoadAverage());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::printf("load average at the end: %s\n", LoadAverage().c_str());
    } else {
        std::printf("bench_editor_start: skipped: %s\n", why.c_str());
    }
    Stop(g_session.windowManager);
    Stop(g_session.xserver);
    fs::remove_all(g_session.home);
    return status;
}
