// The lobby program's figures (target: a step under 1 ms, start-up to the
// first frame under 300 ms). Run with QT_QPA_PLATFORM=offscreen when there
// is no display.

#include "app/qt/LobbyShell.h"
#include "app/session/LobbySession.h"
#include "log/Log.h"
#include "skin/ChatPane.h"
#include "skin/InputLine.h"
#include "skin/SortedList.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <filesystem>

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
        QTest::qWaitFor([&] { return QFileInfo(portFile).size() > 0; }, 10000);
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

std::unique_ptr<LobbyShell> loggedIn(int& serial) {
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
    if (shell->startUp() != LobbyShell::StartResult::LoggedIn)
        return nullptr;
    shell->showMain();
    return shell;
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

// One step as the timer runs it: the logic step (the polled hit test) and
// the draw, then, when presenting, the window's paint of the page
// (synchronous repaint).
void runFixedStep(benchmark::State& state, int serial, bool present) {
    auto shell = loggedIn(serial);
    if (!shell) {
        state.SkipWithError("no login");
        return;
    }
    fill(shell->skin());
    for (auto _ : state) {
        shell->skin().hitTest(320, 240, 0, 0);
        shell->draw();
        if (present)
            shell->window().repaint();
    }
}

void BM_FixedStepDrawPresent(benchmark::State& state) {
    runFixedStep(state, 0, true);
}
BENCHMARK(BM_FixedStepDrawPresent)->Unit(benchmark::kMillisecond);

// The peer: the same step without the window's paint, to show what the
// present adds to the skin's own drawing.
void BM_FixedStepDrawOnly(benchmark::State& state) {
    runFixedStep(state, 500, false);
}
BENCHMARK(BM_FixedStepDrawOnly)->Unit(benchmark::kMillisecond);

// From the start of the start-up (stages, login answered at once,
// connection) until the first frame is drawn and painted.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    static int serial = 1000;
    for (auto _ : state) {
        auto shell = loggedIn(serial);
        if (!shell) {
            state.SkipWithError("no login");
            return;
        }
        shell->window().repaint();
        state.PauseTiming();
        shell->shutDown();
        shell.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
