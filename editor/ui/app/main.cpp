// tessaro: the map editor.
#include "CMainFrame.h"
#include "CTessaroView.h"
#include "EditorArgs.h"
#include "EditorSettings.h"
#include "FrameDialogs.h"
#include "InstalledData.h"
#include "QtPrompter.h"
#include "QtTranslations.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : exe.parent_path();
}

// Qt's messages while the application object connects to the display. A
// platform that cannot start ends in a fatal message and abort(); the editor
// says so in one line and ends with status 1 instead, like its other start-up
// failures. Otherwise the held messages go out as they would have.
struct HeldMessage {
    QtMsgType type;
    QString category, text;
};
std::vector<HeldMessage> g_held;
QtMessageHandler g_previousHandler = nullptr;

void HoldStartMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        g_held.push_back({type, QString::fromUtf8(context.category), text});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        std::fputs("tessaro: no display to open the window on (DISPLAY is not set)\n", stderr);
    else
        std::fprintf(stderr, "tessaro: the display %s cannot be reached\n",
                     display && *display ? display : wayland);
    std::_Exit(kExitFailed);
}

void ReleaseStartMessages() {
    qInstallMessageHandler(g_previousHandler);
    for (const HeldMessage& held : g_held) {
        const QByteArray category = held.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(held.type, context, held.text);
    }
    g_held.clear();
}

// The first window on the screen's available area (see WindowPlacement.h).
// Placed before it is shown, so a message box of the start centres on it.
void ShowFirstWindow(QWidget& window) {
    const QRect available = window.screen()->availableGeometry();
    const WindowPlacement placed =
        PlaceFirstWindow({available.x(), available.y(), available.width(), available.height()});
    window.setGeometry(placed.area.x, placed.area.y, placed.area.width, placed.area.height);
    if (placed.maximised)
        window.showMaximized();
    else
        window.show();
}

bool Restart(const std::filesystem::path& dataFolder) {
    return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                   {"--data", QString::fromStdString(dataFolder.string())});
}

} // namespace

int main(int argc, char** argv) {
    // Usage, --help and --version are answered before Qt, which needs a
    // display.
    const EditorArgs args = ParseEditorArgs(std::vector<std::string>(argv + 1, argv + argc));
    if (!args.error.empty()) {
        std::fprintf(stderr, "tessaro: %s (see tessaro --help)\n", args.error.c_str());
        return kExitUsage;
    }
    if (args.help) {
        std::fputs(kEditorHelp, stdout);
        return 0;
    }
    if (args.version) {
        std::printf("tessaro %s\n", TX_VERSION);
        return 0;
    }

    std::error_code error;
    const std::filesystem::path startDir = std::filesystem::current_path(error);
    std::filesystem::path dataFolder = ExecutableFolder();
    if (args.data) {
        std::filesystem::current_path(*args.data, error);
        if (error) {
            std::fprintf(stderr, "tessaro: cannot use data folder %s: %s\n", args.data->c_str(),
                         error.message().c_str());
            return kExitFailed;
        }
        dataFolder = std::filesystem::current_path();
    }

    g_previousHandler = qInstallMessageHandler(HoldStartMessages);
    QApplication app(argc, argv);
    ReleaseStartMessages();
    InstallQtTranslations(app);
    // Settings in the configuration folder: tessaro/tessaro.conf.
    QApplication::setOrganizationName("tessaro");
    QApplication::setApplicationName("tessaro");
    // Lets a Wayland compositor match the window to its desktop entry.
    QGuiApplication::setDesktopFileName("org.tessaro.Tessaro");
    QSettings settings;
    TakeOverOldSettings(settings, QSettings("Local AppWizard-Generated Applications", "Tessaro"));
    if (!args.data) {
        // Installed, the program's folder is the system's: the remembered
        // game folder, else the user's copy of the installed demo data.
        std::string reason;
        const std::filesystem::path chosen = installed::ChooseDataFolder(
            dataFolder, "tessaro", TX_VERSION, settings.value("DataFolder").toString().toStdString(),
            reason);
        if (!reason.empty()) {
            std::fprintf(stderr, "tessaro: %s\n", reason.c_str());
            return kExitFailed;
        }
        if (!chosen.empty()) {
            dataFolder = chosen;
            std::filesystem::current_path(dataFolder, error);
        }
    }
    QtPrompter prompter;
    QtFrameDialogs dialogs;
    std::string reason;
    auto frame = CMainFrame::Create(
        FrameServices{dataFolder, &prompter, &dialogs, &settings, &Restart}, reason);
    if (!frame) {
        std::fprintf(stderr, "tessaro: %s\n", reason.c_str());
        return kExitFailed;
    }
    prompter.SetParent(frame.get());
    if (std::getenv("TESSARO_FIRST_FRAME_MARKER")) {
        // For start-up measurements: a line once the first map frame has
        // been painted and handed to the display.
        frame->View()->SetFirstMapFrameHandler([] {
            QTimer::singleShot(0, [] {
                std::fputs("tessaro: first map frame\n", stdout);
                std::fflush(stdout);
            });
        });
    }
    ShowFirstWindow(*frame);
    if (args.file)
        frame->OpenFromCommandLine(startDir / *args.file);
    // Once the window is up, so the question stands over it.
    QTimer::singleShot(0, frame.get(), [&frame] { frame->CheckGameData(); });
    const int status = app.exec();
    frame.reset();
    return status == 0 ? 0 : kExitFailed;
}
