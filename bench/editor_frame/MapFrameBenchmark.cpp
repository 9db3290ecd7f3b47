// A full frame of the map view at 1920 × 1080 with 40 towns in the system,
// presented the way the editor's view presents it: the view widget
// repaints, its paint event draws the frame through the graphics library,
// and presenting hands the library's buffer to the widget, which puts it
// into its backing store (the one copy the view makes) and flushes it to
// the window. Run on Qt's offscreen platform and on xcb under an Xvfb of its
// own; on xcb each frame's clock stops only after a round trip to the X
// server, so the time is wall time with the server's work in it. The CPU
// time of the program's threads and of the X server is reported beside it.
// Against memcpy of the frame's bytes in the same run.
// Target: the whole frame, presenting included, at most 3 × memcpy in wall
// time.
#include "CTessaroDoc.h"
#include "EditorStrings.h"
#include "FramePeer.h"
#include "MapFrame.h"
#include "NyxBinding.h"
#include "NyxHostWidget.h"
#include "OffscreenGraphics.h"
#include "PlatformRuns.h"
#include "Prompter.h"
#include "RandomDistribution.h"
#include "RandomSource.h"
#include "XServerSync.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kTargetRatio = 3;

class SilentPrompter : public Prompter {
public:
    void Message(std::string_view, std::string_view, Icon) override {}
    bool AskYesNo(std::string_view, std::string_view, Icon) override { return true; }
};

void MemcpyFrame(benchmark::State& state) {
    MemcpyOfFrame(state, kWidth, kHeight);
}
BENCHMARK(MemcpyFrame)->Unit(benchmark::kMicrosecond);

void MapViewFrame(benchmark::State& state) {
    auto demo = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                "demo" / "editor";
    if (chdir(demo.c_str()) != 0) {
        state.SkipWithError("no demo data");
        return;
    }
    LoadEditorStrings("strings.dat");
    std::string error;
    auto graphics = OffscreenGraphics::Start(error);
    if (!graphics) {
        state.SkipWithError(error.c_str());
        return;
    }
    NyxHostWidget widget;
    widget.setFixedSize(kWidth, kHeight);
    NyxScreenParams params{kWidth, kHeight, 32, 0, 0};
    NyxScreen screen = nyx_InitScreen(widget.HostHandle(), 0, nullptr, &params);
    TownRecords towns = ReadTownRecords();
    TownPictureList pictures = TownPictureList::Read();
    MapTextures textures = LoadMapTextures();
    SilentPrompter prompter;
    CTessaroDoc doc(prompter);
    doc.SetTownCount(40, true);
    GameRandom random(7);
    DistributeRemainingTowns(doc, random, towns, pictures);
    DistributeRemainingProductions(doc, random);
    MapViewState view{200, 300, 5, 255};
    widget.SetFrameSource(
        [&] { DrawMapFrame(screen, kWidth, kHeight, doc, towns, textures, view); });
    widget.show();
    if (!screen || !QTest::qWaitForWindowExposed(&widget)) {
        state.SkipWithError("the view is not shown");
        return;
    }
    benchsupport::SyncWithServer();
    const int before = widget.PresentedFrames();
    const pid_t server = benchsupport::XServerPid();
    double ownNs = 0, serverNs = 0;
    for (auto _ : state) {
        const double own = benchsupport::OwnCpuNs();
        const double serverStart = server ? benchsupport::ProcessCpuNs(server) : 0;
        QElapsedTimer wall;
        wall.start();
        widget.repaint();
        benchsupport::SyncWithServer();
        state.SetIterationTime(static_cast<double>(wall.nsecsElapsed()) / 1e9);
        ownNs += benchsupport::OwnCpuNs() - own;
        if (server)
            serverNs += benchsupport::ProcessCpuNs(server) - serverStart;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = ownNs / frames / 1e6;
    state.counters["xserver_cpu_ms"] = serverNs / frames / 1e6;
    state.SetLabel(benchsupport::PresentPath());
    state.counters["towns"] = doc.GetInSystemCount();
    if (widget.PresentedFrames() - before < static_cast<int>(state.iterations()))
        state.SkipWithError("frames were not presented");
    FreeMapTextures(textures);
}
BENCHMARK(MapViewFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The pass line: the median frame of the run against the median memcpy, in
// wall time (the frame's includes the X server's work on xcb).
class PassLine : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // A single run stands for itself; with repetitions the median,
        // which is reported after them, replaces it.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            (run.run_name.function_name == "MemcpyFrame" ? m_memcpy : m_frame) =
                run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (m_memcpy > 0 && m_frame > 0)
            std::printf("%s: frame / memcpy (wall time) = %.2f, target <= %.1f: %s\n",
                        benchsupport::Platform(), m_frame / m_memcpy, kTargetRatio,
                        m_frame / m_memcpy <= kTargetRatio ? "pass" : "FAIL");
        double load[3] = {0, 0, 0};
        if (getloadavg(load, 3) == 3)
            std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    }

private:
    double m_memcpy = 0, m_frame = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (const int status = benchsupport::RunOnEveryPlatform(argv, "1920x1080x24"); status >= 0)
        return status;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PassLine reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
