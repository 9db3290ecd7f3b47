// One frame of the lobby window: drawAll of the demo skin at 640 x 480
// with the chat pane, the lists and the information panel full. Target:
// under 0.25 ms per frame with the Qt text drawer and its caches (the median
// when repeated); the last line says whether it was met. The peers are the
// Qt drawer without caches (shaping every text every frame) and the headless
// drawer.

#include "QuietSkinHost.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/MonoTextDrawer.h"
#include "gfx/qt/QtTextDrawer.h"
#include "skin/ChatPane.h"
#include "skin/InputLine.h"
#include "skin/Skin.h"
#include "skin/SortedList.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void fill(Skin& skin) {
    ChatPane* chat = skin.chatPane("lobbychat");
    for (int i = 0; i < 300; ++i)
        chat->addLine("A chat line of ordinary length, number " + std::to_string(i) +
                          ", about prices and routes",
                      i % 5, 0xE8F0F0, 0, i % 3 ? "Captain" + std::to_string(i % 7) : "", 0x20C0C0);
    const char* lists[] = {"channellist", "playerlist", "gamelist"};
    for (const char* name : lists) {
        SortedList* list = skin.list(name);
        for (int i = 1; i <= 40; ++i) {
            list->setItem(i, std::string(name) + " row " + std::to_string(i), -1);
            list->setSubItem(i, 1, std::to_string(i % 9) + "/8");
        }
    }
    for (char c : std::string("typing a line to send"))
        skin.inputLine("eingabe")->typeChar(c);
    skin.showGameInfo("\\Z\\FBaltic run\\F\r\\LHost:\\T(80)Bertram\rPlayers:\\T(80)2 of 4\r"
                      "\\KEastern routes\\K\r\\C(160,200,255)Start money 50000\r\\RGood winds!");
}

template <typename Drawer, typename... Options>
void drawAll(benchmark::State& state, Options... options) {
    QuietSkinHost host;
    CNUVWinGPage page;
    page.Create(nullptr, 640, 480, 16);
    page.SetTextDrawer(std::make_unique<Drawer>(page, options...));
    Skin skin(host);
    skin.setTextDrawer(page.GetDC());
    if (!skin.loadSkinFile(TX_DEMO_DIR "/lobby/skins/morvex/morvex.skn") ||
        !skin.requireElements()) {
        state.SkipWithError("the demo skin did not load (build demo_lobby)");
        return;
    }
    fill(skin);
    skin.drawAll(page);
    for (auto _ : state) {
        host.now += 50;
        skin.drawAll(page);
        benchmark::DoNotOptimize(page.GetBits());
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawAllQtText(benchmark::State& state) {
    drawAll<QtTextDrawer>(state);
}
void BM_DrawAllQtTextUncached(benchmark::State& state) {
    drawAll<QtTextDrawer>(state, QtTextDrawer::Caching::Off);
}
void BM_DrawAllHeadlessText(benchmark::State& state) {
    drawAll<MonoTextDrawer>(state);
}
// What the window's step draws now: only what changed since the last frame.
// A hover frame (a button lights up, then goes dark), a frame of the
// animation, and a frame in which nothing changed; Qt text with caches.
enum class Frame { Hover, Animation, Nothing };
void drawChanged(benchmark::State& state, Frame frame) {
    QuietSkinHost host;
    CNUVWinGPage page;
    page.Create(nullptr, 640, 480, 16);
    page.SetTextDrawer(std::make_unique<QtTextDrawer>(page));
    Skin skin(host);
    skin.setTextDrawer(page.GetDC());
    if (!skin.loadSkinFile(TX_DEMO_DIR "/lobby/skins/morvex/morvex.skn") ||
        !skin.requireElements()) {
        state.SkipWithError("the demo skin did not load (build demo_lobby)");
        return;
    }
    fill(skin);
    skin.showGameInfo(""); // the animation shows
    skin.drawChanged(page);
    const Element* button = skin.findElement("Main")->findChild("newchannel");
    long long pixels = 0;
    bool over = false;
    for (auto _ : state) {
        // The clock stands still or moves by whole blink periods: the
        // input line's cursor does not blink into the figures.
        if (frame == Frame::Hover) {
            over = !over;
            skin.hitTest(over ? button->absX() + 3 : 5, over ? button->absY() + 3 : 470, 0, 0);
        } else if (frame == Frame::Animation) {
            // One frame further each time.
            host.now += 500;
            skin.hitTest(5, 470, 0, 0);
        }
        for (const PageRect& r : skin.drawChanged(page))
            pixels += r.area();
        benchmark::DoNotOptimize(page.GetBits());
    }
    state.counters["pixels/frame"] =
        benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}
void BM_DrawChangedHover(benchmark::State& state) {
    drawChanged(state, Frame::Hover);
}
void BM_DrawChangedAnimationFrame(benchmark::State& state) {
    drawChanged(state, Frame::Animation);
}
void BM_DrawChangedNothing(benchmark::State& state) {
    drawChanged(state, Frame::Nothing);
}
BENCHMARK(BM_DrawChangedHover)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawChangedAnimationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawChangedNothing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawAllQtText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawAllQtTextUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawAllHeadlessText)->Unit(benchmark::kMicrosecond);

constexpr double kTargetMs = 0.25;

// Shows the runs as usual and keeps the cached Qt frame's time: the median
// of repetitions, else the one run.
class TargetReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override {
        return m_display->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_name.function_name != "BM_DrawAllQtText" || run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !m_fromMedian)) {
                const double perMs = benchmark::GetTimeUnitMultiplier(run.time_unit) / 1e3;
                m_ms = run.GetAdjustedRealTime() / perMs;
                m_cpuMs = run.GetAdjustedCPUTime() / perMs;
                m_fromMedian = median;
            }
        }
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    // Negative when the cached Qt frame did not run.
    double milliseconds() const { return m_ms; }
    double cpuMilliseconds() const { return m_cpuMs; }

private:
    benchmark::BenchmarkReporter* m_display = benchmark::CreateDefaultDisplayReporter();
    double m_ms = -1;
    double m_cpuMs = -1;
    bool m_fromMedian = false;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.milliseconds() < 0)
        return 0;
    const bool met = reporter.milliseconds() < kTargetMs;
    // The CPU time shows how much of the frame was waiting for a busy machine.
    std::printf("target (Qt text with caches: a frame under %.2f ms): %s, %.3f ms (CPU %.3f ms)\n",
                kTargetMs, met ? "met" : "MISSED", reporter.milliseconds(),
                reporter.cpuMilliseconds());
    return met ? 0 : 1;
}
