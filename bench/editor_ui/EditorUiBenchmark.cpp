// The editor window with the real graphics library and the demo game:
// start-up to the first presented frame of the demo map, and one hover
// repaint of the map view at 1920 × 1080, presenting included, against
// memcpy of the frame's bytes in the same run. Run on Qt's offscreen
// platform and on xcb under an Xvfb of its own; on xcb each repaint's clock
// stops only after a round trip to the X server, so its time is wall time
// with the server's work in it, the CPU of the program and of the server
// reported beside it. Targets: start-up under 300 ms; the repaint at most
// 3 × that memcpy in wall time.
#include "CMainFrame.h"
#include "CTessaroDoc.h"
#include "CTessaroView.h"
#include "FrameDialogs.h"
#include "FramePeer.h"
#include "PlatformRuns.h"
#include "Prompter.h"
#include "RandomDistribution.h"
#include "RandomSource.h"
#include "XServerSync.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

class SilentPrompter : public Prompter {
public:
    void Message(std::string_view, std::string_view, Icon) override {}
    bool AskYesNo(std::string_view, std::string_view, Icon) override { return true; }
};

class NoDialogs : public FrameDialogs {
public:
    QString OpenFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString SaveFile(QWidget*, const QString&, const QString&, const QString&,
                     const QString&) override {
        return {};
    }
    SaveAnswer AskSave(QWidget*, const QString&) override { return SaveAnswer::Discard; }
    void OpenInDesktop(const QString&, std::function<void()>) override {}
};

struct Setup {
    std::filesystem::path demo =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "demo" /
        "editor";
    QTemporaryDir temp;
    QSettings settings{temp.filePath("settings.ini"), QSettings::IniFormat};
    SilentPrompter prompter;
    NoDialogs dialogs;
    std::filesystem::path map;

    FrameServices Services() { return FrameServices{demo, &prompter, &dialogs, &settings}; }

    // A complete random map of 40 towns, saved once as the demo map.
    bool MakeMap(std::string& error) {
        auto frame = CMainFrame::Create(Services(), error);
        if (!frame)
            return false;
        CTessaroDoc& doc = frame->Document();
        doc.SetTownCount(40, true);
        GameRandom random(7);
        DistributeRemainingTowns(doc, random, frame->Towns(), TownPictureList::Read());
        DistributeRemainingProductions(doc, random);
        map = std::filesystem::path(temp.filePath("Demokarte.tsd").toStdString());
        doc.SetModified(false);
        return doc.SaveDocument(map);
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void MemcpyFrame(benchmark::State& state) {
    MemcpyOfFrame(state, kWidth, kHeight);
}
BENCHMARK(MemcpyFrame)->Unit(benchmark::kMicrosecond);

void StartUpToFirstFrame(benchmark::State& state) {
    Setup& setup = TheSetup();
    for (auto _ : state) {
        std::string error;
        auto frame = CMainFrame::Create(setup.Services(), error);
        if (!frame) {
            state.SkipWithError(error.c_str());
            return;
        }
        frame->resize(1280, 860);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            state.SkipWithError("window not exposed");
            return;
        }
        frame->OpenFromCommandLine(setup.map);
        if (frame->View()->PresentedFrames() == 0) {
            state.SkipWithError("no frame presented");
            return;
        }
        state.PauseTiming();
        frame.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void HoverRepaint(benchmark::State& state) {
    Setup& setup = TheSetup();
    std::string error;
    auto frame = CMainFrame::Create(setup.Services(), error);
    if (!frame) {
        state.SkipWithError(error.c_str());
        return;
    }
    CTessaroView& view = *frame->View();
    view.setFixedSize(kWidth, kHeight);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame.get())) {
        state.SkipWithError("window not exposed");
        return;
    }
    frame->OpenFromCommandLine(setup.map);
    // Between a town's symbol and open sea: every move changes the hovered
    // slot, so every move repaints.
    int slot = 0;
    while (slot < kMaxTowns && (frame->Towns()[slot].symbolX + 30 > kWidth - 260 ||
                                frame->Towns()[slot].symbolY + 30 > kHeight))
        ++slot;
    const TownRecord& town = frame->Towns()[slot];
    const QPoint points[] = {QPoint(town.symbolX + 13, town.symbolY + 13), QPoint(2, 2)};
    benchsupport::SyncWithServer();
    const int before = view.PresentedFrames();
    const pid_t server = benchsupport::XServerPid();
    double ownNs = 0, serverNs = 0;
    int i = 0;
    for (auto _ : state) {
        const double own = benchsupport::OwnCpuNs();
        const double serverStart = server ? benchsupport::ProcessCpuNs(server) : 0;
        QElapsedTimer wall;
        wall.start();
        const QPoint at = points[i++ & 1];
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        benchsupport::SyncWithServer();
        state.SetIterationTime(static_cast<double>(wall.nsecsElapsed()) / 1e9);
        ownNs += benchsupport::OwnCpuNs() - own;
        if (server)
            serverNs += benchsupport::ProcessCpuNs(server) - serverStart;
    }
    if (view.PresentedFrames() - before != i)
        state.SkipWithError("a move did not repaint");
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
    state.counters["cpu_ms"] = ownNs / i / 1e6;
    state.counters["xserver_cpu_ms"] = serverNs / i / 1e6;
    state.SetLabel(benchsupport::PresentPath());
}
BENCHMARK(HoverRepaint)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    // Room for the whole window around a view of 1920 × 1080.
    if (const int status = benchsupport::RunOnEveryPlatform(argv, "2560x1440x24"); status >= 0)
        return status;
    QApplication app(argc, argv);
    std::string error;
    if (!TheSetup().MakeMap(error)) {
        std::fprintf(stderr, "bench_editor_ui: cannot make the demo map: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("%s: load average: %.2f %.2f %.2f\n", benchsupport::Platform(), load[0],
                    load[1], load[2]);
    return 0;
}
