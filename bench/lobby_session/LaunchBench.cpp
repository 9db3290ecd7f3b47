// Time from launchHost to the game's first message in onCopyData, with the
// demo game started natively by the production starter: process creation,
// the game's start, its connection to the feedback channel and one INFO.
// A plain program; run it from build-bench/bench. The peer in the same run
// is the bare process start and end of the same program without the
// launcher and the feedback channel (/bin/true-like: the demo game's
// --version). No target: the figures are reported.
#include "RecordingLobbyWindow.h"
#include "app/config/LobbyConfig.h"
#include "app/launch/GameLauncher.h"
#include "app/launch/ProcessGameStarter.h"
#include "app/session/LobbySession.h"
#include "log/Log.h"
#include "net/Packets.h"
#include "platform/PollDriver.h"
#include "platform/feedback/FeedbackListener.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s runs %zu  median %.2f ms  min %.2f ms  max %.2f ms\n", what, ms.size(),
                ms[ms.size() / 2], ms.front(), ms.back());
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    // Paths are resolved from the running executable, so the bench must sit one directory below
    // the build root: for build-bench/bench/launch_bench the game is expected at
    // build-bench/bin/morvex-demo-game.
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::filesystem::path game = bin.parent_path() / "bin" / "morvex-demo-game";
    if (!std::filesystem::exists(game)) {
        std::fprintf(stderr, "%s not built\n", game.c_str());
        return 1;
    }
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() / "bench_lobby_launch";
    std::filesystem::create_directories(tmp);
    SetLogDirectory(tmp);
    // Set with overwrite so every game started below, launched or bare, inherits the same script
    // in its environment.
    setenv("MORVEX_DEMO_SCRIPT", "info", 1);

    platform::PollDriver driver;
    RecordingLobbyWindow window;
    // Before any launch, the session is given client number 1 and its own join as "bench", as a
    // server would report them.
    LobbySession session(window);
    session.GetBundle().SetClientNumber(1);
    CPacketJoin own(1, "bench");
    session.PacketProc(own);
    LobbyConfig config(tmp);
    // Entry 3 must match the id passed to launchHost and the first field of the launcher settings;
    // the directory keeps its trailing slash.
    config.setInstalled({{3, game.parent_path().string() + "/", "morvex-demo-game"}});

    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    Clock::time_point firstMessage{};
    // The listener callback dereferences this pointer, so it stays null only until the launcher
    // exists below; no message can come before launchHost.
    GameLauncher* launcher = nullptr;
    // The callback runs inside driver.RunOnce on this thread, and it stamps only the first message
    // of each run because firstMessage is reset before every launch.
    feedback::FeedbackListener listener(driver, [&](std::span<const std::uint8_t> bytes) {
        if (firstMessage == Clock::time_point{})
            firstMessage = Clock::now();
        launcher->onCopyData(bytes.data(), bytes.size());
    });
    // The starter hands work back through this callback, which is guarded by the mutex; the main
    // loop runs that work between polls.
    ProcessGameStarter starter(listener, platform::WineSetup{}, [&](std::function<void()> work) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(work));
    });
    GameLauncher gameLauncher(session, window, config, starter);
    launcher = &gameLauncher;
    launcher->settings() = {3, 0, "Bench", ""};

    std::vector<double> toMessage;
    for (int i = 0; i < runs; ++i) {
        firstMessage = {};
        const Clock::time_point start = Clock::now();
        launcher->launchHost(3);
        if (!launcher->gameRunning()) {
            std::fprintf(stderr, "the demo game did not start\n");
            return 1;
        }
        // The feedback channel is pumped until the game stops. Posted work is swapped out under
        // the lock and run outside it, so new posts made while it runs wait for the next round.
        while (launcher->gameRunning()) {
            driver.RunOnce(5);
            std::vector<std::function<void()>> work;
            {
                std::lock_guard lock(mutex);
                work.swap(posted);
            }
            for (auto& w : work)
                w();
        }
        // The game process is joined before the next launch so runs do not overlap.
        starter.process().Join();
        if (firstMessage == Clock::time_point{}) {
            std::fprintf(stderr, "no message from the demo game\n");
            return 1;
        }
        toMessage.push_back(Ms(firstMessage - start));
    }

    std::vector<double> bare;
    const std::string path = game.string();
    for (int i = 0; i < runs; ++i) {
        char* args[] = {const_cast<char*>(path.c_str()), const_cast<char*>("--version"), nullptr};
        const Clock::time_point start = Clock::now();
        pid_t pid = -1;
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // Stdout goes to /dev/null so the game's --version text does not mix with the report.
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        const int result = posix_spawn(&pid, path.c_str(), &quiet, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (result != 0)
            return 1;
        int status = 0;
        // The bare time runs from before the spawn until the child has exited and been reaped.
        waitpid(pid, &status, 0);
        bare.push_back(Ms(Clock::now() - start));
    }
    Print("launchHost to first message (native demo game)", toMessage);
    Print("peer: bare spawn and exit of the same program", bare);
    // This removes the log directory and the config written during the runs.
    std::filesystem::remove_all(tmp);
    return 0;
}
