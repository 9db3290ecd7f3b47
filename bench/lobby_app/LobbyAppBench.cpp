// The lobby program's figures, on Qt's offscreen platform and on xcb under
// an Xvfb the benchmark starts itself (bench/support/PlatformRuns.h):
//
// - one fixed step as the timer runs it, with its draw and the window's
//   paint of what changed, after the window's first exposure; the clock
//   stops only after a round trip to the X server, so the figures include
//   the server's work. Target: a step that changes something under 0.25 ms
//   wall time. The peer is the full-page step of before: drawAll and a
//   paint of the whole 15-bit page by the paint engine.
// - the idle window's share of a core (the program's threads and the X
//   server), with the demo animation running and without it (the game
//   information shown instead). Target: under 0.5 % with the animation.
// - start-up to the first frame painted on the exposed window.
//
// Time columns are wall time; CPU is the CPU time of every thread of the
// program; xserver_ms the X server's CPU time, both per iteration.

#include "PlatformRuns.h"
#include "XServerSync.h"
#include "app/qt/LobbyMainWindow.h"
#include "app/qt/LobbyShell.h"
#include "app/session/LobbySession.h"
#include "gfx/CNUVWinGPage.h"
#include "log/Log.h"
#include "skin/ChatPane.h"
#include "skin/InfoPanel.h"
#include "skin/InputLine.h"
#include "skin/SortedList.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>
#include <map>

namespace {

class SilentSound : public SoundSink {
public:
    void play(const std::string&) override {}
};

// A morvex-server on a free loopback port for the whole run.
class Server {
public:
    Server() {
        const QString portFile = m_dir.filePath(QStringLiteral("port"));
        m_process.start(QStringLiteral(TX_BIN_DIR "/morvex-server"),
                        {"--listen", "127.0.0.1:0", "--port-file", portFile, "--log",
                         m_dir.filePath(QStringLiteral("server.log"))});
        if (!QTest::qWaitFor([&] { return QFileInfo(portFile).size() > 0; }, 10000))
            return;
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly))
            port = static_cast<std::uint16_t>(file.readAll().trimmed().toInt());
    }
    ~Server() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    std::uint16_t port = 0;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

Server& server() {
    static Server s;
    return s;
}

// A copy of the demo data per run, the working directory inside it.
std::filesystem::path demoCopy() {
    static QTemporaryDir dir;
    static const std::filesystem::path data = [] {
        std::filesystem::path path = dir.path().toStdString() + "/lobby";
        std::filesystem::copy(TX_DEMO_DIR "/lobby", path, std::filesystem::copy_options::recursive);
        std::filesystem::current_path(path);
        SetLogDirectory(path);
        return path;
    }();
    return data;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;
    std::function<void()> onPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (onPaint)
                onPaint();
        }
        return false;
    }
};

// A shell logged in with a name of its own, its main window shown; empty
// after skipping the benchmark when the login failed.
std::unique_ptr<LobbyShell> loggedIn(benchmark::State& state, int& serial) {
    LobbyShell::Setup setup;
    setup.dataDir = demoCopy();
    setup.defaultServer = {"127.0.0.1", server().port};
    setup.sound = std::make_unique<SilentSound>();
    auto shell = std::make_unique<LobbyShell>(std::move(setup));
    const QString name = QStringLiteral("B%1").arg(serial++ % 100000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "104" && w->isVisible()) {
                w->findChild<QLineEdit*>("104_1005")->setText(name);
                static_cast<QDialog*>(w)->accept();
            }
    });
    poll.start(1);
    // The mouse away from the window from the start, so the window gets no
    // mouse event of its own (the pointer of a new X server is inside it).
    QCursor::setPos(0, 0);
    if (shell->startUp() != LobbyShell::StartResult::LoggedIn) {
        state.SkipWithError("no login");
        return nullptr;
    }
    shell->showMain();
    return shell;
}

// A logged-in shell with its main window shown, exposed and painted once
// (the server has the frame), and the window's paints counted from then.
struct OpenWindow {
    std::unique_ptr<LobbyShell> shell;
    std::unique_ptr<PaintCounter> counter; // after the shell: goes first
};

// Empty after skipping the benchmark with the reason.
OpenWindow openWindow(benchmark::State& state, int& serial) {
    OpenWindow open{loggedIn(state, serial), nullptr};
    if (!open.shell)
        return {};
    open.counter = std::make_unique<PaintCounter>(open.shell->window());
    if (!QTest::qWaitForWindowExposed(&open.shell->window(), 5000) ||
        !QTest::qWaitFor([&] { return open.counter->paints > 0; }, 5000)) {
        state.SkipWithError("the window was never exposed and painted");
        return {};
    }
    benchsupport::SyncWithServer();
    open.counter->paints = 0;
    return open;
}

void fill(Skin& skin) {
    ChatPane* chat = skin.chatPane("lobbychat");
    for (int i = 0; i < 300; ++i)
        chat->addLine("A chat line of ordinary length, number " + std::to_string(i), i % 5,
                      0xE8F0F0, 0, i % 3 ? "Captain" + std::to_string(i % 7) : "", 0x20C0C0);
    for (const char* name : {"channellist", "playerlist", "gamelist"}) {
        SortedList* list = skin.list(name);
        for (int i = 1; i <= 40; ++i) {
            list->setItem(i, std::string(name) + " row " + std::to_string(i), -1);
            list->setSubItem(i, 1, std::to_string(i % 9) + "/8");
        }
    }
    for (char c : std::string("typing a line to send"))
        skin.inputLine("eingabe")->typeChar(c);
}

// Per-iteration CPU of the X server, as a counter.
class ServerCpu {
public:
    ServerCpu() : m_start(benchsupport::ProcessCpuNs(benchsupport::XServerPid())) {}
    void report(benchmark::State& state) const {
        if (!benchsupport::XServerPid())
            return;
        const double ns = benchsupport::ProcessCpuNs(benchsupport::XServerPid()) - m_start;
        state.counters["xserver_ms"] =
            benchmark::Counter(ns / 1e6, benchmark::Counter::kAvgIterations);
    }

private:
    double m_start;
};

// The whole page as the window painted it before: the 15-bit page wrapped
// as an image, converted by the paint engine on every paint.
class FullPageWindow : public QWidget {
public:
    explicit FullPageWindow(const CNUVWinGPage& page) : m_page(page) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(page.GetWidth(), page.GetHeight());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage image(m_page.GetBits(), m_page.GetWidth(), m_page.GetHeight(),
                           m_page.GetPitch(), QImage::Format_RGB555);
        QPainter painter(this);
        painter.drawImage(QRect(0, 0, m_page.GetWidth(), m_page.GetHeight()), image);
    }

private:
    const CNUVWinGPage& m_page;
};

// The peer of before, opened for a benchmark: a logged-in shell with its
// lists filled, its own window hidden and its steps no longer drawing, and
// the full-page window shown and exposed, its paints counted from then.
struct FullPagePeer {
    std::unique_ptr<LobbyShell> shell;
    std::unique_ptr<FullPageWindow> window; // after the shell: goes first
    std::unique_ptr<PaintCounter> counter;  // after the window: goes first
};

// Empty after skipping the benchmark with the reason.
FullPagePeer openFullPagePeer(benchmark::State& state, int& serial) {
    FullPagePeer peer{loggedIn(state, serial), nullptr, nullptr};
    if (!peer.shell)
        return {};
    fill(peer.shell->skin());
    peer.shell->window().hide();
    peer.shell->loop().setWindowActive(false);
    peer.window = std::make_unique<FullPageWindow>(peer.shell->page());
    peer.counter = std::make_unique<PaintCounter>(*peer.window);
    peer.window->show();
    if (!QTest::qWaitForWindowExposed(peer.window.get(), 5000)) {
        state.SkipWithError("the window was never exposed");
        return {};
    }
    peer.counter->paints = 0;
    return peer;
}

enum class Change { Typing, Hover, AnimationFrame, Nothing };

// One step as the timer runs it: the polled hit test, the draw of what
// changed, the window's paint (the posted update request), and the round
// trip to the server.
void runFixedStep(benchmark::State& state, int serial, Change change) {
    auto [shell, counter] = openWindow(state, serial);
    if (!shell)
        return;
    Skin& skin = shell->skin();
    fill(skin);
    shell->draw();
    QCoreApplication::sendPostedEvents();
    // The hover moves between two rows of the player list. (Over a button it
    // would also show and hide the tooltip window and change the cursor's
    // shape every step: window system work, not drawing.)
    const SortedList* players = skin.list("playerlist");
    const int hoverX = players->absX() + 20;
    const int rowY = players->absY() + players->headerHeight() + SortedList::kRowHeight / 2;
    InputLine* input = skin.inputLine("eingabe");
    InfoPanel* info = skin.infoPanel("gameinfo");
    skin.showGameInfo("");
    std::uint32_t frameClock = 0;
    counter->paints = 0;
    ServerCpu serverCpu;
    int i = 0;
    for (auto _ : state) {
        const bool odd = ++i % 2 != 0;
        if (change == Change::Typing)
            input->typeChar(odd ? 'x' : 8);
        if (change == Change::AnimationFrame)
            info->advance(frameClock += 1000); // the next frame is due
        if (change == Change::Hover)
            skin.hitTest(hoverX, rowY + (odd ? SortedList::kRowHeight : 0), 0, 0);
        else
            skin.hitTest(320, 240, 0, 0);
        shell->draw();
        QCoreApplication::sendPostedEvents();
        benchsupport::SyncWithServer();
    }
    serverCpu.report(state);
    state.counters["paints"] =
        benchmark::Counter(counter->paints, benchmark::Counter::kAvgIterations);
    state.SetLabel(benchsupport::PresentPath());
}

void BM_StepTyping(benchmark::State& state) {
    runFixedStep(state, 0, Change::Typing);
}
void BM_StepHover(benchmark::State& state) {
    runFixedStep(state, 200, Change::Hover);
}
void BM_StepAnimationFrame(benchmark::State& state) {
    runFixedStep(state, 300, Change::AnimationFrame);
}
void BM_StepNothingChanged(benchmark::State& state) {
    runFixedStep(state, 400, Change::Nothing);
}

// The peer, the step of before: drawAll of the whole skin and a paint of the
// whole page by the paint engine, converting the 15-bit page each time.
void BM_StepFullPageBefore(benchmark::State& state) {
    static int serial = 600;
    auto [shell, window, counter] = openFullPagePeer(state, serial);
    if (!shell)
        return;
    ServerCpu serverCpu;
    for (auto _ : state) {
        shell->skin().hitTest(320, 240, 0, 0);
        shell->skin().drawAll(shell->page());
        window->repaint();
        benchsupport::SyncWithServer();
    }
    serverCpu.report(state);
    state.counters["paints"] =
        benchmark::Counter(counter->paints, benchmark::Counter::kAvgIterations);
    state.SetLabel(benchsupport::PresentPath());
}

constexpr auto kStep = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
};
BENCHMARK(BM_StepTyping)->Apply(kStep);
BENCHMARK(BM_StepHover)->Apply(kStep);
BENCHMARK(BM_StepAnimationFrame)->Apply(kStep);
BENCHMARK(BM_StepNothingChanged)->Apply(kStep);
BENCHMARK(BM_StepFullPageBefore)->Apply(kStep);

// Lets the event loop run for a few seconds per iteration, sleeping between
// timer events as the program's does, and reports the share of one core
// used by the program's threads and by the X server, and the paints.
void measureIdle(benchmark::State& state, PaintCounter* counter) {
    constexpr double kSeconds = 3;
    double ownNs = 0, serverNs = 0, wallNs = 0;
    int paints = 0;
    for (auto _ : state) {
        if (counter)
            counter->paints = 0;
        const double own = benchsupport::OwnCpuNs();
        const double server = benchsupport::ProcessCpuNs(benchsupport::XServerPid());
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(kSeconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        benchsupport::SyncWithServer();
        wallNs += wall.nsecsElapsed();
        ownNs += benchsupport::OwnCpuNs() - own;
        serverNs += benchsupport::ProcessCpuNs(benchsupport::XServerPid()) - server;
        paints += counter ? counter->paints : 0;
    }
    state.counters["own_%core"] = 100 * ownNs / wallNs;
    state.counters["xserver_%core"] = 100 * serverNs / wallNs;
    state.counters["total_%core"] = 100 * (ownNs + serverNs) / wallNs;
    state.counters["paints/s"] = paints / (wallNs / 1e9);
    state.SetLabel(benchsupport::PresentPath());
}

// The idle window as the user leaves it: the 50 ms timer runs, the window
// active (so the logic steps poll the mouse and the animation moves) and the
// mouse away from every element.
void runIdle(benchmark::State& state, int serial, bool animation) {
    auto [shell, counter] = openWindow(state, serial);
    if (!shell)
        return;
    fill(shell->skin());
    shell->loop().setWindowActive(true);
    // The server's welcome (entering the lobby room) clears the game
    // information: it is shown after that.
    QTest::qWait(300);
    if (!animation)
        shell->skin().showGameInfo("\\Z\\FBaltic run\\F\r\\LHost:\\T(80)Bertram");
    // Each paint looks whether the animation moved on.
    InfoPanel* info = shell->skin().infoPanel("gameinfo");
    int frames = 0;
    counter->onPaint = [&, last = info->currentFrame()]() mutable {
        if (info->currentFrame() != last) {
            last = info->currentFrame();
            ++frames;
        }
    };
    QElapsedTimer wall;
    wall.start();
    measureIdle(state, counter.get());
    if (!animation && info->text().empty()) {
        state.SkipWithError("the game information went away: the animation ran");
        return;
    }
    if (animation)
        state.counters["frames/s"] = frames / (wall.nsecsElapsed() / 1e9);
}

void BM_IdleWithAnimation(benchmark::State& state) {
    runIdle(state, 800, true);
}
void BM_IdleWithoutAnimation(benchmark::State& state) {
    runIdle(state, 900, false);
}

// The peer, the idle window of before: every 50 ms the polled hit test,
// drawAll and a paint of the whole page by the paint engine.
void BM_IdleFullPageBefore(benchmark::State& state) {
    static int serial = 700;
    auto [shell, window, counter] = openFullPagePeer(state, serial);
    if (!shell)
        return;
    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    QObject::connect(&step, &QTimer::timeout, [&] {
        shell->skin().hitTest(5, 470, 0, 0);
        shell->skin().drawAll(shell->page());
        window->update();
    });
    step.start(50);
    measureIdle(state, counter.get());
}

// The floor under both: the same event loop with a 50 ms timer that does
// nothing, no window, no connection.
void BM_IdleEmptyTimerFloor(benchmark::State& state) {
    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    QObject::connect(&step, &QTimer::timeout, [] {});
    step.start(50);
    measureIdle(state, nullptr);
}

BENCHMARK(BM_IdleWithAnimation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IdleWithoutAnimation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IdleFullPageBefore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IdleEmptyTimerFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// From the start of the start-up (stages, login answered at once,
// connection) until the first frame is painted on the exposed window and
// the server has it.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    static int serial = 1000;
    for (auto _ : state) {
        auto [shell, counter] = openWindow(state, serial);
        if (!shell)
            return;
        state.PauseTiming();
        counter.reset();
        shell->shutDown();
        shell.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(10);

constexpr double kStepTargetMs = 0.25;
constexpr double kIdleTargetPercent = 0.5;

// Shows the runs as usual and keeps the figures of the pass lines: the
// median of repetitions where there are any, else the one run.
class TargetReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override {
        return m_display->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.function_name;
            if (!median && (run.run_type != Run::RT_Iteration || m_fromMedian.count(name)))
                continue;
            if (median)
                m_fromMedian[name] = true;
            const double perMs = benchmark::GetTimeUnitMultiplier(run.time_unit) / 1e3;
            m_wallMs[name] = run.GetAdjustedRealTime() / perMs;
            if (auto it = run.counters.find("total_%core"); it != run.counters.end())
                m_percent[name] = it->second.value;
        }
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    // The pass lines; false when a target was missed.
    bool printTargets() const {
        bool met = true;
        for (const char* name : {"BM_StepTyping", "BM_StepHover"})
            if (auto it = m_wallMs.find(name); it != m_wallMs.end()) {
                const bool ok = it->second < kStepTargetMs;
                met &= ok;
                std::printf("target (%s: a step under %.2f ms wall): %s, %.3f ms\n", name,
                            kStepTargetMs, ok ? "met" : "MISSED", it->second);
            }
        if (auto it = m_percent.find("BM_IdleWithAnimation"); it != m_percent.end()) {
            const bool ok = it->second < kIdleTargetPercent;
            met &= ok;
            std::printf("target (idle window with its animation under %.1f %% of a core): %s, "
                        "%.3f %%\n",
                        kIdleTargetPercent, ok ? "met" : "MISSED", it->second);
        }
        return met;
    }

private:
    benchmark::BenchmarkReporter* m_display = benchmark::CreateDefaultDisplayReporter();
    std::map<std::string, double> m_wallMs, m_percent;
    std::map<std::string, bool> m_fromMedian;
};

} // namespace

int main(int argc, char** argv) {
    if (const int status = benchsupport::RunOnEveryPlatform(argv); status >= 0)
        return status;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average: %.2f %.2f %.2f (2 cores shared)\n", load[0], load[1], load[2]);
    return reporter.printTargets() ? 0 : 1;
}
