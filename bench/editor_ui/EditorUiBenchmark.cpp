// The editor window on Qt's offscreen platform with the real graphics library
// and the demo game: start-up to the first presented frame of the demo map,
// and one hover repaint of the map view at 1920 × 1080, presenting included,
// against memcpy of the frame's bytes in the same run. Targets: start-up
// under 300 ms; the repaint at most 2.5 × that memcpy.
#include "CMainFrame.h"
#include "CTessaroDoc.h"
#include "CTessaroView.h"
#include "FrameDialogs.h"
#include "FramePeer.h"
#include "Prompter.h"
#include "RandomDistribution.h"
#include "RandomSource.h"

#include <QApplication>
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
    QTest::qWaitForWindowExposed(frame.get());
    frame->OpenFromCommandLine(setup.map);
    // Between a town's symbol and open sea: every move changes the hovered
    // slot, so every move repaints.
    int slot = 0;
    while (slot < kMaxTowns && (frame->Towns()[slot].symbolX + 30 > kWidth - 260 ||
                                frame->Towns()[slot].symbolY + 30 > kHeight))
        ++slot;
    const TownRecord& town = frame->Towns()[slot];
    const QPoint points[] = {QPoint(town.symbolX + 13, town.symbolY + 13), QPoint(2, 2)};
    const int before = view.PresentedFrames();
    int i = 0;
    for (auto _ : state) {
        const QPoint at = points[i++ & 1];
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    }
    if (view.PresentedFrames() - before != i)
        state.SkipWithError("a move did not repaint");
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(HoverRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::string error;
    if (!TheSetup().MakeMap(error)) {
        std::fprintf(stderr, "bench_editor_ui: cannot make the demo map: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
