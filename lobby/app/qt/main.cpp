// morvex: the lobby client's program.
#include "app/dispatch/ProgramOptions.h"
#include "app/qt/LobbyShell.h"
#include "log/Log.h"
#include "net/Limits.h"
#include "platform/installed/InstalledData.h"
#ifdef TX_TEST_CONTROL
#include "app/testcontrol/TestControl.h"
#endif

#include <QApplication>
#include <QSettings>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

ServerAddress defaultServer(const ProgramOptions& options) {
    if (options.server)
        return *options.server;
    // The server behind the login's default entry is a setting.
    const QSettings settings;
    ServerAddress address;
    address.host = settings.value(QStringLiteral("server/host"), QStringLiteral("localhost"))
                       .toString()
                       .toStdString();
    const int port = settings.value(QStringLiteral("server/port"), limits::kDefaultPort).toInt();
    if (port > 0 && port < 65536)
        address.port = static_cast<std::uint16_t>(port);
    return address;
}

} // namespace

int main(int argc, char** argv) {
    const ProgramOptions options =
        parseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "morvex: %s\n%s", options.error.c_str(), programUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(programUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("morvex %s\n", TX_VERSION);
        return 0;
    }

    // A pixel of the page becomes a whole number of screen pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    QApplication::setApplicationName(QStringLiteral("morvex"));
    QApplication::setOrganizationName(QStringLiteral("morvex"));
    QApplication::setApplicationVersion(QStringLiteral(TX_VERSION));
    // The application name is the X11 window class the desktop entry names;
    // Wayland compositors match the entry by this id instead.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessaro.Morvex"));
    QApplication app(argc, argv);

    std::filesystem::path dataDir = options.dataDir.empty()
                                        ? QCoreApplication::applicationDirPath().toStdString()
                                        : options.dataDir;
    if (options.dataDir.empty()) {
        // Installed, the program's folder is the system's: the remembered
        // data folder, else the user's copy of the installed demo data, its
        // demo game the installed one.
        std::string reason;
        const std::filesystem::path chosen = installed::ChooseDataFolder(
            dataDir, "morvex", TX_VERSION, QSettings().value("DataFolder").toString().toStdString(),
            reason);
        if (!reason.empty()) {
            std::fprintf(stderr, "morvex: %s\n", reason.c_str());
            return 1;
        }
        if (!chosen.empty())
            dataDir = chosen;
    }
    std::error_code error;
    dataDir = std::filesystem::absolute(dataDir, error);
    std::filesystem::current_path(dataDir, error);
    if (error) {
        std::fprintf(stderr, "morvex: cannot use the data folder %s\n", dataDir.c_str());
        return 1;
    }
    SetLogDirectory(dataDir);

    LobbyShell::Setup setup;
    setup.dataDir = dataDir;
    setup.defaultServer = defaultServer(options);
#ifdef TX_TEST_CONTROL
    // Only in a test build, and only when a test asks for it through the
    // environment.
    const std::unique_ptr<TestControl> control = TestControl::fromEnvironment();
    if (control)
        setup.sound = control->recordingSink(std::make_unique<QtSoundSink>());
    LobbyShell shell(std::move(setup));
    if (control && !control->open(shell))
        return 1;
#else
    LobbyShell shell(std::move(setup));
#endif
    switch (shell.startUp()) {
    case LobbyShell::StartResult::Cancelled:
        return 0;
    case LobbyShell::StartResult::Failed:
        std::fprintf(stderr, "morvex: start-up failed, see %s\n", (dataDir / "log.txt").c_str());
        return 1;
    case LobbyShell::StartResult::LoggedIn:
        break;
    }
    shell.showMain();
    const int code = app.exec();
    shell.shutDown();
    return code;
}
