// Time from starting the game to its first report arriving on the feedback
// channel: the native demo game, and a Windows game under Wine through the
// relay. Peers in the same run: the bare process start of each (the demo
// game asked for its version; Wine running the relay with nothing to do).
// No target: the figures are reported.
#include "WineWorld.h"
#include "platform/PollDriver.h"
#include "platform/feedback/FeedbackListener.h"
#include "platform/process/GameProcess.h"
#include "platform/process/GameStartPlan.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts one game per iteration and times what `measure` asks for.
class LaunchRig {
public:
    LaunchRig() : m_listener(m_driver, [this](std::span<const std::uint8_t>) { ++m_messages; }) {
        m_listener.Open();
    }

    // Seconds from the start to the first message; negative when none
    // came within a minute.
    double run(platform::GameStartRequest request, const platform::WineSetup& wine) {
        for (auto& variable : m_listener.BeginLaunch())
            request.environment.push_back(variable);
        m_messages = 0;
        std::atomic<bool> ended = false;
        auto start = Clock::now();
        std::string error;
        auto plan = platform::PlanGameStart(request, wine, error);
        platform::GameProcess game;
        if (!plan || !game.Start(
                         *plan, [&](int) { ended = true; }, error))
            return -1;
        auto deadline = start + std::chrono::minutes(1);
        while (m_messages == 0 && Clock::now() < deadline)
            m_driver.RunOnce(100);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        bool reported = m_messages > 0;
        while (!ended && Clock::now() < deadline)
            m_driver.RunOnce(20);
        game.Terminate();
        game.Join();
        return reported ? seconds : -1;
    }

private:
    platform::PollDriver m_driver;
    feedback::FeedbackListener m_listener;
    int m_messages = 0;
};

void Measure(benchmark::State& state, const platform::GameStartRequest& request,
             const platform::WineSetup& wine) {
    LaunchRig rig;
    for (auto _ : state) {
        double seconds = rig.run(request, wine);
        if (seconds < 0) {
            state.SkipWithError("the game did not report");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The peer: the same kind of process started and waited for directly,
// without a channel or a watch thread.
void MeasureBareStart(benchmark::State& state, const platform::GameStartPlan& plan) {
    std::vector<std::string> arguments = plan.arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (const auto& [name, value] : plan.environment)
        variables.push_back(name + "=" + value);
    for (char** entry = environ; *entry; ++entry)
        variables.push_back(*entry);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // The version line goes nowhere.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        auto start = Clock::now();
        pid_t pid = -1;
        if (posix_spawn(&pid, plan.program.c_str(), &quiet, nullptr, argv.data(), envp.data()) !=
            0) {
            state.SkipWithError("cannot start");
            break;
        }
        waitpid(pid, nullptr, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    posix_spawn_file_actions_destroy(&quiet);
}

platform::GameStartRequest DemoGame(const std::string& arguments) {
    std::string folder = std::filesystem::path(DEMO_GAME).parent_path().string() + "/";
    return {folder,
            "morvex-demo-game",
            folder + "morvex-demo-game " + arguments,
            {{"MORVEX_DEMO_SCRIPT", "strt"}}};
}

void BM_NativeFirstMessage(benchmark::State& state) {
    Measure(state, DemoGame("/server /name:\"Ben\" /password:\"\" /players:4"), {});
}

void BM_NativePeer_StartToExit(benchmark::State& state) {
    std::string error;
    MeasureBareStart(state, *platform::PlanGameStart(DemoGame("--version"), {}, error));
}

std::unique_ptr<WineWorld> g_wine;

platform::WineSetup RelaySetup() {
    return platform::WineSetup::FromEnvironment(std::filesystem::path(RELAY).parent_path());
}

void BM_WineFirstMessage(benchmark::State& state) {
    if (!g_wine) {
        state.SkipWithError("no Wine");
        return;
    }
    platform::GameStartRequest request{"C:\\Games\\Test Game\\",
                                       "relaytestgame.exe",
                                       "C:\\Games\\Test Game\\relaytestgame.exe /server",
                                       {}};
    Measure(state, request, RelaySetup());
}

// Wine running the relay, which finds nothing to start and ends at once.
void BM_WinePeer_RelayStartToExit(benchmark::State& state) {
    if (!g_wine) {
        state.SkipWithError("no Wine");
        return;
    }
    auto setup = RelaySetup();
    std::string error;
    auto plan = platform::PlanGameStart({"C:\\", "x.exe", "", {}}, setup, error);
    if (!plan) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Without the game's variables the relay has nothing to do.
    plan->environment = {{"WINEPREFIX", setup.prefix.string()}};
    MeasureBareStart(state, *plan);
}

BENCHMARK(BM_NativeFirstMessage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NativePeer_StartToExit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_WineFirstMessage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WinePeer_RelayStartToExit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string error;
    if (WineWorld::Available() && *RELAY_TEST_GAME) {
        g_wine = std::make_unique<WineWorld>();
        if (g_wine->start(error) && g_wine->keepServer()) {
            auto folder = g_wine->prefix() / "drive_c/Games/Test Game";
            std::filesystem::create_directories(folder);
            std::filesystem::copy_file(RELAY_TEST_GAME, folder / "relaytestgame.exe");
        } else {
            std::fprintf(stderr, "Wine: %s\n", error.c_str());
            g_wine.reset();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    g_wine.reset();
    benchmark::Shutdown();
    return 0;
}
