/*
 * Wires the lobby together and drives it. The constructor builds the window, skin, session,
 * notifier, game starter, launcher and dialogs, each after what it refers to. startUp runs the
 * startup dialog, which calls initialise and then connectLogin; showMain then starts the
 * fixed-step timer. Afterwards the shell serves the logic and dialogs through its ShellHost
 * methods and the window through MainWindowEvents, passing most calls on to the skin, session,
 * launcher or dialogs. Game mode stops the timer and its end restarts it. shutDown runs only once,
 * though the destructor calls it again.
 */
#include "app/qt/LobbyShell.h"

#include "app/config/ConfigKeywords.h"
#include "app/config/WineGameRegistry.h"
#include "app/dispatch/InputRules.h"
#include "app/launch/GameLauncher.h"
#include "app/launch/ProcessGameStarter.h"
#include "app/qt/QtText.h"
#include "app/qt/SessionWindow.h"
#include "app/qt/SoundSink.h"
#include "app/session/FillText.h"
#include "app/session/LobbySession.h"
#include "gfx/qt/QtTextDrawer.h"
#include "log/Log.h"
#include "net/Client.h"
#include "net/Limits.h"
#include "platform/process/RelayVariables.h"
#include "skin/ChatPane.h"
#include "skin/InputLine.h"
#include "skin/SkinNames.h"
#include "skin/SortedList.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QUrl>

// The initialisers run in declaration order; m_skinHost takes the window by reference. Its element
// callback reaches m_dispatcher, which exists only at the end of the body, so no element event may
// be dispatched before the constructor returns. Without a sound sink in the setup, a QtSoundSink
// is used.
LobbyShell::LobbyShell(Setup setup)
    : m_dataDir(std::move(setup.dataDir)), m_defaultServer(std::move(setup.defaultServer)),
      m_starter(std::move(setup.starter)), m_config(m_dataDir),
      m_window(std::make_unique<LobbyMainWindow>(*this)),
      m_skinHost(*m_window, m_config,
                 setup.sound ? std::move(setup.sound) : std::make_unique<QtSoundSink>(),
                 [this](const ElementEvent& event) { m_dispatcher->dispatch(event); }),
      m_skin(m_skinHost), m_connectLimitMs(setup.connectLimitMs),
      m_helpOpener(std::move(setup.helpOpener)) {
    m_window->setObjectName(QStringLiteral("morvex"));
    m_window->setWindowTitle(QString::fromLatin1(relay::kLobbyWindowName));
    QIcon icon(QStringLiteral(":/morvex/morvex-48.png"));
    icon.addFile(QStringLiteral(":/morvex/morvex-256.png"));
    QApplication::setWindowIcon(icon);
    m_window->setFixedSize(skin_names::kPageWidth, skin_names::kPageHeight);

    m_sessionWindow = std::make_unique<SessionWindow>(*this);
    // The session reports through the session window, so that window is made first.
    m_session = std::make_unique<LobbySession>(*m_sessionWindow);
    m_notifier = std::make_unique<DesktopNotifier>(
        m_noticeSender, [this](const std::string& key) { return m_config.getText(key); },
        [this] {
            return NoticeSituation{m_window->isMinimized(), m_launcher->gameRunning(),
                                   m_config.desktopNotices()};
        });
    m_session->SetNotices(m_notifier.get());
    m_session->SetConnectLimit(setup.connectLimitMs);
    // The real starter and the feedback listener are built only when the setup brings no starter.
    // The listener passes the game's copy-data blocks to the launcher.
    if (!m_starter) {
        m_feedback = std::make_unique<feedback::FeedbackListener>(
            m_watcher, [this](std::span<const std::uint8_t> bytes) {
                m_launcher->onCopyData(bytes.data(), bytes.size());
            });
        // The watch thread reports the game's end; the shell handles it on
        // the main thread, and drops it if the shell is already gone.
        m_starter = std::make_unique<ProcessGameStarter>(
            *m_feedback,
            platform::WineSetup::FromEnvironment(
                QCoreApplication::applicationDirPath().toStdString()),
            [this](std::function<void()> work) {
                // The call is queued with the shell as context, so the work runs on the main
                // thread's event loop, and Qt drops it if the shell is already destroyed.
                QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
            });
    }
    m_launcher = std::make_unique<GameLauncher>(*m_session, *m_sessionWindow, m_config, *m_starter);
    m_sessionHost = std::make_unique<LobbySessionHost>(*m_session, m_config, *m_launcher);
    m_loop = std::make_unique<ShellLoop>(*m_sessionHost, *this);
    m_dispatcher = std::make_unique<Dispatcher>(*m_sessionHost, *this);
    m_dialogs = std::make_unique<ShellDialogs>(
        ShellDialogs::Parts{*m_window, *m_loop, m_skinHost, *m_sessionHost, *m_dispatcher, m_config,
                            m_login},
        setup.registry ? std::move(setup.registry)
                       : [] { return std::make_unique<WineGameRegistry>(); });

    // The timer only starts in showMain, so no step runs during the startup dialog.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(static_cast<int>(ShellLoop::kStepMs));
    connect(&m_timer, &QTimer::timeout, this, [this] { timerStep(); });
}

LobbyShell::~LobbyShell() {
    // shutDown runs first, so the config is written and the client stopped while the session still
    // exists. The launcher is reset before the session it refers to.
    shutDown();
    m_launcher.reset();
    m_session.reset();
}

LobbyShell::StartResult LobbyShell::startUp() {
    DeleteLogFile();
    StartupDialog dialog(m_dialogs->context(), m_defaultServer, m_login, m_stages,
                         {[this](StartupDialog& shown) { return initialise(shown); },
                          [this](std::string& refusal) { return connectLogin(refusal); }});
    const int result = dialog.run();
    if (result == QDialog::Accepted)
        return StartResult::LoggedIn;
    // A dialog result other than Accepted or kFailed, such as closing the dialog, counts as
    // cancelled.
    return result == StartupDialog::kFailed ? StartResult::Failed : StartResult::Cancelled;
}

// The stages run in order: page and skin, then loop and session, then elements and dialog font,
// then parameters. Each failure returns false. m_configRead is set only after all of them, and
// shutDown relies on that.
bool LobbyShell::initialise(StartupDialog& dialog) {
    dialog.stage("LoadSkin");
    m_page.SetTextDrawer(std::make_unique<QtTextDrawer>(m_page));
    m_skin.setTextDrawer(m_page.GetDC());
    if (!m_page.Create(m_window.get(), skin_names::kPageWidth, skin_names::kPageHeight,
                       skin_names::kPageBits) ||
        !m_skin.loadSkin("morvex")) {
        LogLine("InitSkin failed");
        return false;
    }
    m_window->setPage(&m_page);
    dialog.stage("LoadParameter");
    m_loop->restart(m_skinHost.tickCount());
    m_session->Set(&m_watcher, 1);
    if (!m_skin.requireElements()) {
        LogLine("InitSkin failed");
        return false;
    }
    const SkinSettings& settings = m_skin.settings();
    // A size of -1 keeps the default dialog font; 0 takes the skin's font at its default size; a
    // positive size sets it in pixels.
    if (settings.dialogFontSize != -1) {
        QFont font(qtText(settings.dialogFont));
        if (settings.dialogFontSize > 0)
            font.setPixelSize(settings.dialogFontSize);
        m_dialogs->context().font = font;
    }
    dialog.stage("InitConnect");
    PrepareSharedTokenizer(m_tokenizer);
    if (!m_config.ReadParameters(m_tokenizer)) {
        LogLine(">FAILED: ReadParameters");
        return false;
    }
    m_configRead = true;
    return true;
}

LoginOutcome LobbyShell::connectLogin(std::string& refusal) {
    // Already connected counts as logged in, so a second call starts no new client.
    if (m_session->IsConnected())
        return LoginOutcome::LoggedIn;
    m_session->SetIdentity(m_login.userName.c_str(), 0);
    m_session->SetServerName(m_login.displayName);
    // Any answer but 1 is a failure with no refusal text.
    if (m_session->StartClient(m_login.host.c_str(), m_login.port, limits::kProtocolVersion, 0) !=
        1)
        return LoginOutcome::Failed;
    return awaitLogin(refusal);
}

// A connection is not yet a login: the server may still refuse the name or
// turn the player away (a full server) with a message and close. Only when
// it announces the own client is the player in.
LoginOutcome LobbyShell::awaitLogin(std::string& refusal) {
    // serverLine collects lines only while this flag is set, so the refusal holds only what the
    // server said during this attempt.
    m_loginPending = true;
    m_loginMessages.clear();
    QEventLoop wait;
    QTimer check;
    // This polls every 10 ms inside a nested event loop, so the network and the window keep
    // running. It stops on login, on disconnect, or when the connect limit has passed.
    connect(&check, &QTimer::timeout, &wait, [&] {
        if (m_session->OwnRecord() || !m_session->IsConnected())
            wait.quit();
    });
    check.start(10);
    QTimer::singleShot(m_connectLimitMs, &wait, &QEventLoop::quit);
    wait.exec();
    m_loginPending = false;
    // A login announced just as the limit expired still counts.
    if (m_session->OwnRecord())
        return LoginOutcome::LoggedIn;
    if (m_session->IsConnected())
        m_session->StopClient();
    refusal.clear();
    // Lines are joined by newlines; for example, "A" and "B" give "A\nB". An empty refusal, such
    // as after a timeout, is reported as a plain failure.
    for (const std::string& line : m_loginMessages)
        refusal += (refusal.empty() ? "" : "\n") + line;
    // What the attempt left in the chat belongs to no session.
    if (ChatPane* chat = m_skin.chatPane(skin_names::kChat))
        chat->clear();
    return refusal.empty() ? LoginOutcome::Failed : LoginOutcome::Refused;
}

void LobbyShell::showMain() {
    // The window used to show before the server had announced the player,
    // when the game buttons are set as for no login: "leavegame" and
    // "startgame" hidden. It now shows after the login, so they start so.
    m_skin.hideElement("leavegame");
    m_skin.hideElement("startgame");
    m_session->UpdateGameButtons();
    m_window->show();
    draw();
    m_loop->restart(m_skinHost.tickCount());
    m_timer.start();
}

void LobbyShell::shutDown() {
    // The guard matters because the destructor calls this again after an explicit shutdown.
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_timer.stop();
    m_skinHost.hideTooltip();
    // Only a local file that was read may be written back: after a failed
    // read it would be replaced by the empty lists.
    if (m_configRead)
        m_config.WriteLocalFile();
    if (m_session->IsConnected())
        m_session->StopClient();
}

void LobbyShell::timerStep() {
    // Drawing happens only when the step reports work, and not while the window is surely
    // minimised.
    if (m_loop->fixedStep(m_skinHost.tickCount()) > 0 && !surelyMinimized())
        draw();
}

bool LobbyShell::surelyMinimized() const {
    // A Wayland compositor never reports whether it minimised the window,
    // and one that ignores the request leaves it on screen while Qt still
    // believes it minimised; there the drawing goes on.
    static const bool wayland = QGuiApplication::platformName().startsWith("wayland");
    return m_window->isMinimized() && !wayland;
}

void LobbyShell::draw() {
    // Only what changed is drawn and shown: an idle window does no work.
    const std::vector<PageRect> changed = m_skin.drawChanged(m_page);
    if (!changed.empty())
        m_page.present(changed);
}

void LobbyShell::gameModeChanged(bool on) {
    // While the game runs the lobby takes no steps. Afterwards the loop restarts from the current
    // tick, unless the timer already runs or the shell is shutting down.
    if (on) {
        m_timer.stop();
    } else if (!m_timer.isActive() && !m_shutDown) {
        m_loop->restart(m_skinHost.tickCount());
        m_timer.start();
    }
}

void LobbyShell::serverLine(const std::string& text) {
    if (m_loginPending)
        m_loginMessages.push_back(text);
}

void LobbyShell::gameEnded() {
    m_launcher->onGameEnded();
}

// ShellHost

bool LobbyShell::reconnect() {
    // The login dialog and the wait run inside the logic step: no step may
    // ask the reconnect question again meanwhile.
    const bool nested = m_loop->dialogRunning();
    m_loop->setDialogRunning(true);
    std::string refusal;
    LoginOutcome outcome = connectLogin(refusal);
    // A refusal loops through the login dialog until a login or a plain failure. Cancelling forces
    // the loop to close.
    while (outcome == LoginOutcome::Refused) {
        m_skinHost.hideTooltip();
        LoginDialog login(m_dialogs->context(), m_defaultServer, m_login, m_window.get());
        login.showRefusal(refusal);
        if (login.exec() != QDialog::Accepted) {
            m_loop->forceClose();
            break;
        }
        m_login = login.choice();
        outcome = connectLogin(refusal);
    }
    m_loop->setDialogRunning(nested);
    return outcome == LoginOutcome::LoggedIn;
}

void LobbyShell::openDialog(DialogId dialog, int parameter) {
    m_dialogs->open(dialog, parameter);
}

void LobbyShell::showMessage(const std::string& textKey, const std::string& titleKey) {
    m_dialogs->showMessage(textKey, titleKey);
}

bool LobbyShell::askYesNo(const std::string& textKey, const std::string& titleKey) {
    return m_dialogs->askYesNo(textKey, titleKey);
}

int LobbyShell::popupMenu(const MenuModel& model) {
    // Only one context menu opens at a time; a nested request chooses nothing (0).
    if (m_menuOpen)
        return 0;
    QMenu menu(m_window.get());
    menu.setObjectName(QStringLiteral("contextmenu"));
    for (const MenuEntry& entry : model) {
        // Command 0 marks a separator, so 0 can also stand for no choice.
        if (entry.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(qtText(m_config.getText(entry.textKey)));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
    }
    m_menuOpen = true;
    m_skinHost.hideTooltip();
    // The menu opens 12 pixels above the pointer. exec blocks in its own event loop until a choice
    // or a dismissal.
    const QAction* chosen = menu.exec(QCursor::pos() - QPoint(0, 12));
    m_menuOpen = false;
    return chosen ? chosen->data().toInt() : 0;
}

void LobbyShell::postClose() {
    // The close is queued, so it happens after the current step; closeEvent then asks
    // closeRequested.
    QMetaObject::invokeMethod(m_window.get(), &QWidget::close, Qt::QueuedConnection);
}

void LobbyShell::minimize() {
    m_window->showMinimized();
}

void LobbyShell::openHelp() {
    // The help page: a setting, by default the page of the data folder.
    const QString fallback =
        QUrl::fromLocalFile(QFileInfo(QString::fromStdString((m_dataDir / "help.html").string()))
                                .absoluteFilePath())
            .toString();
    // The help/url setting overrides the page in the data folder.
    const QString address = QSettings().value(QStringLiteral("help/url"), fallback).toString();
    // The opener is run as a process of its own, so that its failure (no
    // opener, no browser) is known and told rather than nothing happening.
    auto* opener = new QProcess(this);
    const auto failed = [this, opener, address] {
        opener->deleteLater();
        m_dialogs->showBox(FillText(m_config.getText("HelpFailed"), {ansiText(address)}),
                           m_config.getText("MessageTitle"));
    };
    // Only FailedToStart is judged here; other errors, such as a crash, are followed by finished,
    // which judges them.
    connect(opener, &QProcess::errorOccurred, this, [opener, failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failed();
    });
    connect(opener, &QProcess::finished, this,
            [opener, failed](int code, QProcess::ExitStatus status) {
                // A crash or a non-zero exit shows the HelpFailed box with the address; a clean
                // exit only frees the process object.
                if (status != QProcess::NormalExit || code != 0)
                    failed();
                else
                    opener->deleteLater();
            });
    opener->start(m_helpOpener, {address});
}

void LobbyShell::sortList(const std::string& name, int column) {
    if (SortedList* list = m_skin.list(name))
        list->sortBy(column);
}

void LobbyShell::recreatePage() {
    int width = skin_names::kPageWidth, height = skin_names::kPageHeight;
    // The page takes the size of the skin's main element when there is one, else the default page
    // size. If it cannot be created, the window closes.
    if (const Element* main = m_skin.findElement(skin_names::kMain)) {
        width = main->width();
        height = main->height();
    }
    if (!m_page.Create(m_window.get(), width, height, skin_names::kPageBits))
        postClose();
}

void LobbyShell::updateCursor() {
    switch (m_skin.cursorKind()) {
    case 1:
        m_window->setCursor(Qt::PointingHandCursor);
        break;
    case 2:
        m_window->setCursor(Qt::SizeVerCursor);
        break;
    case 3:
        m_window->setCursor(Qt::ClosedHandCursor);
        break;
    // Every kind but 1, 2 and 3, including 0, gives the arrow.
    default:
        m_window->setCursor(Qt::ArrowCursor);
        break;
    }
}

void LobbyShell::pollMouse() {
    // The step polls the last known pointer, so hovering follows the skin's changes even without
    // new mouse events; no wheel steps are passed.
    const QPoint at = m_window->pointer();
    m_skin.hitTest(at.x(), at.y(), m_window->buttons(), 0);
}

// MainWindowEvents

void LobbyShell::mouseInput(int x, int y, std::uint32_t buttons, int wheelSteps) {
    // While the window is inactive, only wheel input reaches the skin; moves and clicks are
    // dropped.
    if (m_loop->windowActive() || wheelSteps != 0)
        m_skin.hitTest(x, y, buttons, wheelSteps);
}

void LobbyShell::typed(char16_t character) {
    InputLine* input = m_skin.inputLine(skin_names::kInput);
    const std::optional<int> code = input::typedCode(character);
    // Characters typedCode refuses are dropped. Queued element events are dispatched after each
    // accepted character.
    if (input && code) {
        input->typeChar(*code);
        m_skin.context().dispatchQueued();
    }
}

void LobbyShell::paste() {
    InputLine* input = m_skin.inputLine(skin_names::kInput);
    if (!input)
        return;
    // The clipboard text is converted to the lobby's 8-bit text and filtered. Each byte is typed
    // as an unsigned value, so codes above 127 stay positive.
    for (char c : input::pasteCharacters(ansiText(QApplication::clipboard()->text())))
        input->typeChar(static_cast<unsigned char>(c));
    m_skin.context().dispatchQueued();
}

void LobbyShell::copy() {
    const ChatPane* chat = m_skin.chatPane(skin_names::kChat);
    if (!chat)
        return;
    const std::string selected = chat->selectedText();
    // An empty selection leaves the clipboard unchanged.
    if (!selected.empty())
        QApplication::clipboard()->setText(qtText(selected));
}

void LobbyShell::help() {
    openHelp();
}

void LobbyShell::activated(bool active) {
    m_loop->setWindowActive(active);
    // Only activation, not deactivation, is passed on to the launcher.
    if (active)
        m_launcher->windowActivated();
}

bool LobbyShell::closeRequested() {
    // A refused confirmation keeps the window open. On consent the quit is queued, so the close
    // event finishes first.
    if (!m_loop->confirmClose())
        return false;
    QMetaObject::invokeMethod(QApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
    return true;
}
