#pragma once

#include "app/config/LobbyConfig.h"
#include "app/dispatch/Dispatcher.h"
#include "app/dispatch/ProgramOptions.h"
#include "app/dispatch/ShellLoop.h"
#include "app/launch/GameStarter.h"
#include "app/qt/DBusNoticeSender.h"
#include "app/qt/LobbyMainWindow.h"
#include "app/qt/LoginDialog.h"
#include "app/qt/PreferencesDialog.h"
#include "app/qt/QtSocketWatcher.h"
#include "app/qt/ShellDialogs.h"
#include "app/qt/ShellSkinHost.h"
#include "app/qt/SoundSink.h"
#include "app/qt/StartupDialog.h"
#include "app/sessionhost/LobbySessionHost.h"
#include "gfx/CNUVWinGPage.h"
#include "net/ClientSocket.h"
#include "platform/feedback/FeedbackListener.h"
#include "script/Tokenizer.h"
#include "skin/Skin.h"

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

class GameLauncher;
class LobbySession;
class SessionWindow;

// The program around the lobby window, as wiring: start-up with its stages
// and the login, the main window and its fixed-step timer, shut-down, and
// the main window's events. It serves the window's half of the dispatcher's
// host; the skin's host is ShellSkinHost, the dialogs are ShellDialogs, the
// session's half is LobbySessionHost, and the rules live in the cores.
class LobbyShell : public QObject, public ShellHost, public MainWindowEvents {
public:
    struct Setup {
        std::filesystem::path dataDir;
        ServerAddress defaultServer;
        std::unique_ptr<SoundSink> sound;     // default: Qt Multimedia
        RegistryFactory registry;             // default: the Wine prefix
        std::unique_ptr<GameStarter> starter; // default: a child process
        // How long a login or reconnect waits for the server.
        int connectLimitMs = ClientSocket::kConnectLimitMs;
        // The program that opens the help page with its address.
        QString helpOpener = QStringLiteral("xdg-open");
    };

    enum class StartResult { LoggedIn, Cancelled, Failed };

    explicit LobbyShell(Setup setup);
    ~LobbyShell() override;

    // The start-up dialog: the stages, then the login until connected.
    StartResult startUp();
    // Shows the main window and starts the fixed step.
    void showMain();
    // Writes the local file and stops the client.
    void shutDown();

    LobbyMainWindow& window() { return *m_window; }
    Skin& skin() { return m_skin; }
    CNUVWinGPage& page() { return m_page; }
    LobbySession& session() { return *m_session; }
    GameLauncher& launcher() { return *m_launcher; }
    LobbyConfig& config() { return m_config; }
    LobbySessionHost& sessionHost() { return *m_sessionHost; }
    ShellLoop& loop() { return *m_loop; }
    Dispatcher& dispatcher() { return *m_dispatcher; }
    ShellSkinHost& skinHost() { return m_skinHost; }
    ShellDialogs& dialogs() { return *m_dialogs; }
    const LoginChoice& login() const { return m_login; }
    // One fixed step and, when a step ran, the draw.
    void timerStep();
    // Draws the skin into the page and shows it (the step's draw).
    void draw();
    // The stage texts the start-up dialog showed, in order.
    const std::vector<std::string>& stages() const { return m_stages; }
    // The game's end, posted to the main thread by the process watch.
    void gameEnded();
    // A game was launched or has ended: no fixed steps while one runs.
    void gameModeChanged(bool on);
    // A line the server sent without a sender: while a login waits, the
    // reason of a refusal.
    void serverLine(const std::string& text);

    // ShellHost
    bool reconnect() override;
    void openDialog(DialogId dialog, int parameter) override;
    void showMessage(const std::string& textKey, const std::string& titleKey) override;
    bool askYesNo(const std::string& textKey, const std::string& titleKey) override;
    int popupMenu(const MenuModel& menu) override;
    void postClose() override;
    void minimize() override;
    void openHelp() override;
    void sortList(const std::string& list, int column) override;
    void recreatePage() override;
    void updateCursor() override;
    void pollMouse() override;

    // MainWindowEvents
    void mouseInput(int x, int y, std::uint32_t buttons, int wheelSteps) override;
    void typed(char16_t character) override;
    void paste() override;
    void copy() override;
    void help() override;
    void activated(bool active) override;
    bool closeRequested() override;

private:
    bool initialise(StartupDialog& dialog);
    // Minimised for certain: drawing would not be seen.
    bool surelyMinimized() const;
    // Connects with the login's choice and waits until the server has
    // taken the player in or has ended the connection. `refusal` gets the
    // server's message of a refusal.
    LoginOutcome connectLogin(std::string& refusal);
    LoginOutcome awaitLogin(std::string& refusal);

    std::filesystem::path m_dataDir;
    ServerAddress m_defaultServer;

    QtSocketWatcher m_watcher;
    // After the watcher: the listener is registered with it, and the starter
    // reports to the listener, so both go before the watcher does.
    std::unique_ptr<feedback::FeedbackListener> m_feedback;
    std::unique_ptr<GameStarter> m_starter;
    LobbyConfig m_config;
    Tokenizer m_tokenizer;
    std::unique_ptr<LobbyMainWindow> m_window;
    // Over the window, before the skin it serves.
    ShellSkinHost m_skinHost;
    CNUVWinGPage m_page;
    Skin m_skin;
    std::unique_ptr<SessionWindow> m_sessionWindow;
    // Before the session, which reports to them until its end.
    DBusNoticeSender m_noticeSender;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<LobbySession> m_session;
    std::unique_ptr<GameLauncher> m_launcher;
    // Over the session and the launcher, so made after them.
    std::unique_ptr<LobbySessionHost> m_sessionHost;
    std::unique_ptr<ShellLoop> m_loop;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<ShellDialogs> m_dialogs;
    QTimer m_timer;
    LoginChoice m_login;
    int m_connectLimitMs;
    QString m_helpOpener;
    // While a login waits for the server: what the server says meanwhile.
    bool m_loginPending = false;
    std::vector<std::string> m_loginMessages;
    std::vector<std::string> m_stages;
    bool m_menuOpen = false;
    bool m_shutDown = false;
    bool m_configRead = false;
};
