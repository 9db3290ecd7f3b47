/*
 * End-to-end tests of the lobby shell against a real server process. They cover start-up stages
 * and failures, login refusals and retries, typing, paste and copy, context menus, dialogs that
 * must not stack, tooltips, help, the reconnect question and the painted window. Most tests start
 * with loggedIn, then drive the shell through its dispatcher, synthetic Qt events or skin
 * elements, and wait with QTest::qWaitFor for what comes back. SecondPlayer is a second client on
 * its own poll driver, pumped in its wait. Dialog answers are queued before the command that opens
 * the dialog.
 */
#include "RecordingLobbyWindow.h"
#include "ReservedPort.h"
#include "ShellFixture.h"
#include "app/dispatch/Dispatcher.h"
#include "app/launch/GameLauncher.h"
#include "app/qt/QtText.h"
#include "app/qt/TooltipWindow.h"
#include "lobby/SilentListener.h"
#include "skin/ChatPane.h"
#include "skin/InputLine.h"
#include "skin/ScrollBar.h"
#include "skin/SortedList.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWheelEvent>

namespace {

TEST_F(ShellTest, StartUpRunsItsStagesAndLogsIn) {
    auto shell = loggedIn("Anna");
    // The stages come back in the order start-up ran them. The port equals the server's because
    // makeShell made that server the default.
    EXPECT_EQ(shell->stages(),
              (std::vector<std::string>{"LoadConfig", "LoadSkin", "LoadParameter", "InitConnect"}));
    EXPECT_TRUE(shell->window().isVisible());
    EXPECT_EQ(shell->window().size(), QSize(640, 480));
    EXPECT_TRUE(shell->window().windowTitle().contains("Anna"));
    EXPECT_EQ(shell->login().port, server->Port());
}

TEST_F(ShellTest, StartUpFailures) {
    struct Case {
        const char* removed;
        const char* logLine;
    };
    // Each case removes one file, starts a new shell and expects the failure and its log line. It
    // restores the file from the demo data afterwards, so the next case starts with everything
    // else present.
    for (const Case c : {Case{"skins/morvex/morvex.skn", "InitSkin failed"},
                         Case{"texts.inf", ">FAILED: ReadParameters"}}) {
        std::filesystem::remove(data / c.removed);
        auto shell = makeShell();
        EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::Failed) << c.removed;
        EXPECT_NE(logText().find(c.logLine), std::string::npos) << logText();
        EXPECT_FALSE(shell->window().isVisible());
        const std::string local = testsupport::ReadText(data / "local.inf");
        // The shell is destroyed before the second read, so anything its teardown writes to
        // local.inf would show in the comparison.
        shell.reset();
        EXPECT_EQ(testsupport::ReadText(data / "local.inf"), local) << "unread local file kept";
        std::filesystem::copy(testsupport::DemoDir() / "lobby" / c.removed, data / c.removed);
    }
}

TEST_F(ShellTest, CancelledLoginEndsBeforeTheWindowShows) {
    auto shell = makeShell();
    // Rejecting the login makes startUp return Cancelled before the window is ever shown.
    onWindow("104", [](QWidget& login) { static_cast<QDialog&>(login).reject(); });
    EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::Cancelled);
    EXPECT_FALSE(shell->window().isVisible());
}

TEST_F(ShellTest, FailedConnectionShowsConnectFailedAndOkTriesAgain) {
    // A refused connection fails at once, a server that never answers at
    // the connect limit; both end in the same retry.
    SilentListener silent;
    ASSERT_TRUE(silent.Full());
    // Set before makeShell, which copies it into the shell's setup.
    connectLimitMs = 300;
    // The first port is one nobody listens on, the second one the silent listener that accepts but
    // never answers. Each gets its own shell and server.
    for (const std::uint16_t port : {UnusedLoopbackPort(), silent.Port()}) {
        auto shell = makeShell();
        const std::string good = "127.0.0.1:" + std::to_string(server->Port());
        answerLogin("Anna", "127.0.0.1:" + std::to_string(port));
        // The short limit also bounds the wait for the good server's login,
        // which a loaded machine may miss: that retry then fails alike and
        // is answered alike. Every failure says ConnectFailed; a retry that
        // never succeeds ends the start after a few.
        QStringList shown;
        QTimer answerer;
        // Records the text of each visible dialog "106". On the eleventh showing it rejects
        // instead. Otherwise it queues a login with the good server, then clicks 106_1. The login
        // answer goes first because the click may open the login dialog in its own loop.
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget* startup : QApplication::topLevelWidgets()) {
                if (startup->objectName() != "106" || !startup->isVisible())
                    continue;
                shown << startup->findChild<QLabel*>("106_1014")->text();
                if (shown.size() > 10) {
                    static_cast<QDialog*>(startup)->reject();
                    return;
                }
                answerLogin("Anna", good);
                startup->findChild<QPushButton*>("106_1")->click();
                return;
            }
        });
        answerer.start(10);
        EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::LoggedIn) << port;
        answerer.stop();
        ASSERT_FALSE(shown.isEmpty()) << port;
        for (const QString& text : shown)
            EXPECT_EQ(text.toStdString(), shell->config().getText("ConnectFailed")) << port;
        // stages() appends in order, so its last entry is the stage reached last.
        EXPECT_EQ(shell->stages().back(), "ConnectFailed") << port;
    }
}

TEST_F(ShellTest, TypedLineGoesToTheServerAndComesBackIntoTheChat) {
    auto shell = loggedIn("Anna");
    // Each character goes to the window, not the input line, as a key press with key code 0 and
    // only text. The literal is split so that the e is not read as part of the preceding hex
    // escape.
    for (QChar c : QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                     "e")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&shell->window(), &press);
    }
    // The input line holds one byte per character, so the comparison uses the single-byte form of
    // the same word.
    EXPECT_EQ(shell->skin().inputLine("eingabe")->text(), "Gr\xFC\xDF"
                                                          "e");
    // Return sends the line and empties the input. The test then waits for any chat line
    // containing the word.
    QTest::keyClick(&shell->window(), Qt::Key_Return);
    EXPECT_EQ(shell->skin().inputLine("eingabe")->text(), "");
    ChatPane* chat = shell->skin().chatPane("lobbychat");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const ChatPane::Line& line : chat->lines())
                if (line.full().find("Gr\xFC\xDF"
                                     "e") != std::string::npos)
                    return true;
            return false;
        },
        20000));
}

TEST_F(ShellTest, PasteTypesShortTextsWithoutControlCharacters) {
    auto shell = loggedIn("Anna");
    InputLine* input = shell->skin().inputLine("eingabe");
    struct Case {
        QString clipboard;
        std::string typed;
    };
    // The paste rule's own cases (which characters, the limit's edge) are
    // the input rules' test; here the paste reaches the rule in the code
    // page, so the limit counts its bytes: 600 umlauts are 1200 bytes of
    // UTF-8 but 600 of Windows-1252 (the line keeps its first 220).
    const QString umlaut = QString::fromUtf8("\xC3\xBC");
    // Tab and newline are dropped. 600 two-byte characters leave kMaxLength bytes, while 1000
    // leave nothing, so past some length the paste is dropped rather than cut.
    for (const Case& c : {Case{QStringLiteral("one\ttwo\nthree"), "onetwothree"},
                          Case{umlaut.repeated(600), std::string(InputLine::kMaxLength, '\xFC')},
                          Case{umlaut.repeated(1000), ""}}) {
        input->clear();
        QApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(&shell->window(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(input->text(), c.typed) << c.clipboard.left(20).toStdString();
    }
    input->clear();
    QApplication::clipboard()->setText(QStringLiteral("ins"));
    // Shift+Insert pastes the same way as Ctrl+V.
    QTest::keyClick(&shell->window(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(input->text(), "ins");
}

TEST_F(ShellTest, ASecondDialogWhileOneIsOpenIsIgnored) {
    auto shell = loggedIn("Anna");
    QStringList open;
    onWindow("117", [&](QWidget& preferences) {
        // Issued while the preferences dialog runs its loop. The check below shows no second
        // dialog opened.
        shell->dispatcher().command("newchannel");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QDialog"))
                open << w->objectName();
        static_cast<QDialog&>(preferences).reject();
    });
    shell->dispatcher().command("preferences");
    EXPECT_EQ(open, QStringList{"117"});
    // Once the only dialog is closed, the loop no longer counts one as running.
    EXPECT_FALSE(shell->loop().dialogRunning());
}

TEST_F(ShellTest, NewChannelDialogOpensAProtectedChannelThatAsksForItsPassword) {
    auto shell = loggedIn("Anna");
    onWindow("110", [](QWidget& dialog) {
        dialog.findChild<QCheckBox*>("110_1022")->setChecked(true);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("110_1023"), "pw");
        static_cast<QDialog&>(dialog).accept();
    });
    shell->dispatcher().command("newchannel");
    SortedList* channels = shell->skin().list("channellist");
    int room = 0;
    // Waits for a channel whose first cell contains the player's name. room stays 0 until one is
    // found, so an item numbered 0 would not count.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int item : channels->displayOrder())
                if (channels->item(item)->cells[0].find("Anna") != std::string::npos)
                    room = item;
            return room != 0;
        },
        20000));
    EXPECT_TRUE(shell->sessionHost().room(room)->isProtected());
}

} // namespace

namespace {

// A second player as a plain session on a poll driver, served between the
// Qt events the test waits for.
struct SecondPlayer {
    platform::PollDriver driver;
    RecordingLobbyWindow window;
    // Declared after window and driver, so both exist when the session is built.
    LobbySession session{window};

    SecondPlayer(const char* name, std::uint16_t port) {
        // The driver is set before the identity and the connection start, and StartClient dials
        // the given loopback port.
        session.Set(&driver, 0);
        session.SetIdentity(name, 0);
        session.StartClient("127.0.0.1", port, 31, 1);
    }
    // Each poll runs the driver once without blocking and then checks done. qWaitFor processes Qt
    // events between polls, so the shell and this client both move on.
    bool wait(std::function<bool()> done) {
        return QTest::qWaitFor(
            [&] {
                driver.RunOnce(0);
                return done();
            },
            20000);
    }
};

TEST_F(ShellTest, ARefusedLoginShowsTheServersReasonAndTakesAnotherName) {
    auto shell = makeShell();
    // The second player holds the name Anna before the shell tries to log in with it.
    SecondPlayer first("Anna", server->Port());
    ASSERT_TRUE(first.wait([&] { return first.session.OwnRecord() != nullptr; }));
    RefusedLogin seen;
    answerRefusedLogin("Anna", "Bea", seen);
    // startUp returns only after the retry with Bea logged in. The window still stays hidden.
    EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::LoggedIn);
    EXPECT_EQ(seen.reason, "That name is already in use.");
    EXPECT_TRUE(seen.reasonVisible);
    EXPECT_EQ(seen.nameShown, "Anna") << "the refused name, ready to be changed";
    ASSERT_NE(shell->session().OwnRecord(), nullptr);
    EXPECT_STREQ(shell->session().OwnRecord()->GetName(), "Bea");
    EXPECT_FALSE(shell->window().isVisible()) << "no empty lobby before the login is through";
}

TEST_F(ShellTest, AServerThatTurnsThePlayerAwayIsAReasonNotALostConnection) {
    // With one connection per address and the second player already on loopback, the shell's own
    // connection is refused.
    serverArgs = {"--max-per-address", "1"};
    auto shell = makeShell();
    SecondPlayer first("Anna", server->Port());
    ASSERT_TRUE(first.wait([&] { return first.session.OwnRecord() != nullptr; }));
    RefusedLogin seen;
    // No retry name, so the dialog showing the reason is cancelled and startUp ends Cancelled.
    answerRefusedLogin("Bea", nullptr, seen);
    EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::Cancelled);
    EXPECT_EQ(seen.reason, "Too many connections from your address.");
    EXPECT_FALSE(shell->window().isVisible());
}

// After a lost connection the question stays; a reconnect the server then
// refuses goes to the login dialog instead of asking again and again.
TEST_F(ShellTest, ARefusedReconnectAsksForAnotherName) {
    // The server comes back on the same port.
    ReservedPort reserved;
    ASSERT_NE(reserved.Port(), 0);
    // The server listens on the reserved port, so a restart below can reuse the same port.
    serverArgs = {"--listen", reserved.Listen()};
    auto shell = loggedIn("Anna");
    const std::uint16_t port = server->Port();
    // Ending the server cuts the shell off, which makes it ask with a message box.
    server.reset();
    std::unique_ptr<SecondPlayer> first;
    int questions = 0;
    RefusedLogin seen;
    // Parented to the shell, so it is deleted with it.
    auto* poll = new QTimer(shell.get());
    QObject::connect(poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            poll->stop(); // the waits below run the events, this timer's too
            ++questions;
            // The same port, and somebody took the name meanwhile.
            server = std::make_unique<ServerProcess>(dir.path(), serverArgs);
            first = std::make_unique<SecondPlayer>("Anna", port);
            EXPECT_TRUE(first->wait([&] { return first->session.OwnRecord() != nullptr; }));
            answerRefusedLogin(nullptr, "Bea", seen);
            box->button(QMessageBox::Yes)->click();
            // Polling resumes so a repeated question would be counted. The expected count of one
            // shows the refusal went to the login dialog instead.
            poll->start(10);
            return;
        }
    });
    poll->start(10);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Client* own = shell->session().OwnRecord();
            return own && std::string(own->GetName()) == "Bea";
        },
        20000));
    poll->stop();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(seen.reason, "That name is already in use.");
    // The refused reconnect did not put the shell into quitting without asking.
    EXPECT_FALSE(shell->loop().quitWithoutAsking());
}

TEST_F(ShellTest, PrivateMessagePlaysItsSoundOnce) {
    auto shell = loggedIn("Anna");
    SecondPlayer ben("Ben", server->Port());
    const int anna = shell->sessionHost().ownClient();
    // Ben waits until his session knows Anna's client, so the private message has a known
    // receiver.
    ASSERT_TRUE(ben.wait([&] { return ben.session.FindClient(anna) != nullptr; }));
    ben.session.SendPrivateMessage("psst", static_cast<std::uint16_t>(anna));
    // The wait ends on the first sound, and the size check then allows exactly one.
    ASSERT_TRUE(ben.wait([&] { return !sounds.empty(); }));
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].find("message.wav"), std::string::npos) << sounds[0];
}

TEST_F(ShellTest, NewGameDialogHandsItsChoiceToTheHostLaunch) {
    auto shell = loggedIn("Anna");
    onWindow("101", [](QWidget& dialog) {
        auto* type = dialog.findChild<QComboBox*>("101_1000");
        // The game type is the first entry whose text contains Demo.
        type->setCurrentIndex(type->findText("Demo", Qt::MatchContains));
        dialog.findChild<QLineEdit*>("101_1008")->setText("Baltic");
        static_cast<QDialog&>(dialog).accept();
    });
    shell->dispatcher().command("newgame");
    ASSERT_EQ(gameStarts.size(), 1u);
    // RecordingStarter only keeps command lines, so one entry means one host launch, with the
    // logged-in name on the command line.
    EXPECT_NE(gameStarts[0].find("/server /name:\"Anna\""), std::string::npos) << gameStarts[0];
    EXPECT_EQ(shell->launcher().settings().name, "Baltic");
}

// The entries of an open context menu: the text, in brackets when greyed,
// "-" for a separator.
QStringList MenuEntries(const QMenu& menu) {
    QStringList entries;
    // Separators are checked first, then greyed entries, so a disabled separator still shows as
    // "-".
    for (const QAction* action : menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("-")
                    : action->isEnabled() ? action->text()
                                          : "(" + action->text() + ")");
    return entries;
}

// Clicks the entry with `text`; closes the menu when there is none.
void ChooseEntry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        // An empty text never matches, so passing none always ends in close. The click lands at
        // the centre of the entry's geometry.
        if (!text.isEmpty() && action->text() == text) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            return;
        }
    }
    menu.close();
}

void SendMouse(QWidget& window, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::MouseButton button = Qt::NoButton) {
    // Sends to the window directly, with the position in window and in screen coordinates. held
    // lists the buttons down after the event, and button is the one that changed.
    QMouseEvent event(type, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

TEST_F(ShellTest, PlayerMenuShowsItsEntriesAndRunsTheChoice) {
    auto shell = loggedIn("Anna");
    SecondPlayer ben("Ben", server->Port());
    int benNumber = 0;
    ASSERT_TRUE(ben.wait([&] {
        // Ben's number comes from his own session, and the wait also needs the shell to know that
        // client.
        benNumber = ben.session.GetOwnNumber();
        return benNumber != 0 && shell->sessionHost().client(benNumber).has_value();
    }));
    // t gives a skin text as a QString and greyed wraps it in brackets, matching MenuEntries.
    const auto t = [&](const char* key) { return qtText(shell->skinHost().text(key)); };
    const auto greyed = [&](const char* key) { return "(" + t(key) + ")"; };
    Element* players = shell->skin().list("playerlist");
    QStringList shown;
    QPoint at;
    // Queues the menu watcher, then dispatches a right click on the player list for that client.
    // The menu runs its own loop inside dispatch, so shown and at are filled when dispatch
    // returns.
    const auto rightClick = [&](int client, const char* choose) {
        shown.clear();
        onWindow("contextmenu", [&, choose](QWidget& window) {
            auto& menu = static_cast<QMenu&>(window);
            shown = MenuEntries(menu);
            at = menu.pos();
            ChooseEntry(menu, choose ? t(choose) : QString());
        });
        shell->dispatcher().dispatch({ElementEvent::RightClick, players, client});
    };

    // A fixed cursor makes the menu's position predictable: it opens at the cursor's x and 12
    // pixels above.
    QCursor::setPos(300, 300);
    rightClick(benNumber, "MenuIgnoreUser");
    EXPECT_EQ(shown, (QStringList{t("MenuPrivateMessage"), t("MenuIgnoreUser"), "-",
                                  greyed("MenuChangeToGame"), t("MenuSleep")}));
    EXPECT_EQ(at, QPoint(300, 288)) << "at the cursor, 12 pixels up";
    EXPECT_TRUE(shell->sessionHost().isIgnored("Ben"));

    rightClick(benNumber, "MenuUnIgnoreUser");
    // For an ignored player, the second entry turns into its un-ignore form.
    EXPECT_EQ(shown.value(1), t("MenuUnIgnoreUser"));
    EXPECT_FALSE(shell->sessionHost().isIgnored("Ben"));

    // On the player's own row, messaging and ignoring are greyed, and no entry is chosen.
    rightClick(shell->sessionHost().ownClient(), nullptr);
    EXPECT_EQ(shown, (QStringList{greyed("MenuPrivateMessage"), greyed("MenuIgnoreUser"), "-",
                                  greyed("MenuChangeToGame"), t("MenuSleep")}));
}

TEST_F(ShellTest, AMenuEntryThatOpensADialogRunsItAfterTheMenuClosed) {
    auto shell = loggedIn("Anna");
    QStringList shown;
    onWindow("contextmenu", [&](QWidget& window) {
        auto& menu = static_cast<QMenu&>(window);
        shown = MenuEntries(menu);
        ChooseEntry(menu, qtText(shell->skinHost().text("MenuNewChannel")));
    });
    bool menuGone = false;
    // Checks when the dialog appears that no context menu is still visible.
    onWindow("110", [&](QWidget& dialog) {
        menuGone = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "contextmenu" && w->isVisible())
                menuGone = false;
        static_cast<QDialog&>(dialog).reject();
    });
    // No channel was hit: entering is greyed, a new channel is not.
    shell->dispatcher().dispatch({ElementEvent::RightClick, shell->skin().list("channellist"), 0});
    EXPECT_EQ(shown, (QStringList{"(" + qtText(shell->skinHost().text("MenuEnterChannel")) + ")",
                                  qtText(shell->skinHost().text("MenuNewChannel"))}));
    EXPECT_TRUE(menuGone);
    // Closing the dialog leaves no dialog counted as running.
    EXPECT_FALSE(shell->loop().dialogRunning());
}

TEST_F(ShellTest, CopyPutsTheChatSelectionOnTheClipboard) {
    auto shell = loggedIn("Anna");
    // Sets the shell's own active flag directly rather than waiting for the window system.
    shell->loop().setWindowActive(true);
    ChatPane* chat = shell->skin().chatPane("lobbychat");
    chat->clear();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&shell->window(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before") << "nothing selected, nothing copied";

    chat->addLine("Gr\xFC\xDF"
                  "e an alle",
                  1, 0, 0, "", -1);
    // Drag across the newest line, the bottom one of the pane.
    const int y =
        chat->absY() + 4 + (chat->visibleLines() - 1) * chat->lineHeight() + chat->lineHeight() / 2;
    QWidget& window = shell->window();
    SendMouse(window, QEvent::MouseButtonPress, {chat->absX() + 1, y}, Qt::LeftButton,
              Qt::LeftButton);
    SendMouse(window, QEvent::MouseMove, {chat->absX() + chat->width() - 30, y}, Qt::LeftButton);
    SendMouse(window, QEvent::MouseButtonRelease, {chat->absX() + chat->width() - 30, y},
              Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(chat->hasSelection());
    // Ctrl+Insert copies too. The clipboard gets the UTF-8 form of the line stored one byte per
    // character.
    QTest::keyClick(&window, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                                   "e an alle"));
}

TEST_F(ShellTest, WheelScrollsTheChatInWholeSteps) {
    auto shell = loggedIn("Anna");
    ChatPane* chat = shell->skin().chatPane("lobbychat");
    for (int i = 0; i < 100; ++i)
        chat->addLine("line " + std::to_string(i), 1, 0, 0, "", -1);
    ScrollBar* bar = chat->scrollBar();
    // Starting mid-range leaves room to scroll both ways without reaching an end.
    bar->setPosition(bar->maxPosition() / 2);
    const QPoint at(chat->absX() + chat->width() / 2, chat->absY() + chat->height() / 2);
    // Returns how far the position dropped, so a positive delta (120 is one notch) scrolls toward
    // the top. 240 must give two steps and -360 three steps the other way.
    const auto wheel = [&](int delta) {
        const int before = bar->position();
        QWheelEvent event(at, shell->window().mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&shell->window(), &event);
        return before - bar->position();
    };
    const int step = wheel(120);
    EXPECT_GT(step, 0);
    EXPECT_EQ(wheel(240), 2 * step);
    EXPECT_EQ(wheel(-360), -3 * step);
}

TEST_F(ShellTest, TheTooltipShowsTheHotTipInTheSkinsColour) {
    auto shell = loggedIn("Anna");
    shell->loop().setWindowActive(true);
    const std::uint32_t colorRef = shell->skin().settings().tooltipColorRef;
    // Guards the colour check against a skin that uses the default colour.
    ASSERT_NE(colorRef, SkinSettings().tooltipColorRef) << "the demo skin sets its own";
    // Over the help button.
    SendMouse(shell->window(), QEvent::MouseMove, {562, 8}, Qt::NoButton);
    TooltipWindow& tip = shell->skinHost().tooltip();
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), "Help");
    // Black text on the skin's colour, inside the frame.
    const QImage shot = tip.grab().toImage();
    // The colour value holds red in its low byte, then green, then blue.
    const QColor background(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
    int inside = 0, back = 0, black = 0;
    // Skips a 2-pixel border, so only the area inside the frame is counted.
    for (int x = 2; x < shot.width() - 2; ++x) {
        for (int y = 2; y < shot.height() - 2; ++y) {
            ++inside;
            back += shot.pixelColor(x, y) == background;
            black += shot.pixelColor(x, y) == QColor(Qt::black);
        }
    }
    EXPECT_GT(back, inside / 2);
    EXPECT_GT(black, 0);
    // Moving onto the chat leaves the button, which hides the tip.
    SendMouse(shell->window(), QEvent::MouseMove, {100, 100}, Qt::NoButton); // the chat
    EXPECT_FALSE(tip.isVisible());
}

// Clicks OK in every message box that shows up and keeps what it said.
struct MessageCatcher {
    QStringList texts;
    // Runs before OK is clicked, so it sees the state while the box is open.
    std::function<void()> onShown;
    // A member with no parent, so it stops when the catcher is destroyed.
    QTimer timer;
    MessageCatcher() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    texts << box->text();
                    if (onShown)
                        onShown();
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        timer.start(10);
    }
};

// The skin's help button (and F1) runs the opener; when it cannot start or
// fails, a message says so instead of nothing happening.
TEST_F(ShellTest, HelpThatCannotBeOpenedSaysSo) {
    struct Case {
        QString opener;
        bool told;
    };
    // An opener that succeeds shows nothing, while one that exits with failure or cannot start
    // shows one message. Each case gets a new server and shell.
    for (const Case& c :
         {Case{"true", false}, Case{"false", true}, Case{"/nonexistent/opener", true}}) {
        helpOpener = c.opener;
        auto shell = loggedIn("Anna");
        MessageCatcher messages;
        QTest::keyClick(&shell->window(), Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !messages.texts.isEmpty() || shell->findChildren<QProcess*>().isEmpty(); },
            20000));
        QTest::qWait(50); // a failure's message box comes from the opener's end
        ASSERT_EQ(messages.texts.size(), c.told ? 1 : 0) << c.opener.toStdString();
        if (c.told) {
            // Only the first 20 characters of the HelpFailed text are compared.
            EXPECT_TRUE(
                messages.texts[0].startsWith(qtText(shell->skinHost().text("HelpFailed")).left(20)))
                << messages.texts[0].toStdString();
        }
        // The server goes first, then the shell shuts down. The next case's loggedIn starts both
        // anew.
        server.reset();
        shell->shutDown();
    }
}

// The tooltip of the button under the mouse does not stay on screen over a
// dialog or a message box.
TEST_F(ShellTest, TheTooltipHidesWhenADialogOrMessageOpens) {
    auto shell = loggedIn("Anna");
    // A closed dialog may leave the window inactive on this platform.
    const auto hoverHelp = [&] {
        shell->loop().setWindowActive(true);
        SendMouse(shell->window(), QEvent::MouseMove, {100, 100}, Qt::NoButton);
        SendMouse(shell->window(), QEvent::MouseMove, {562, 8}, Qt::NoButton);
        return shell->skinHost().tooltip().isVisible();
    };
    bool tipDuringDialog = true;
    ASSERT_TRUE(hoverHelp());
    onWindow("110", [&](QWidget& dialog) {
        tipDuringDialog = shell->skinHost().tooltip().isVisible();
        static_cast<QDialog&>(dialog).reject();
    });
    // The dialog's check runs inside this call, while the dialog is open.
    shell->dispatcher().command("newchannel");
    EXPECT_FALSE(tipDuringDialog);

    ASSERT_TRUE(hoverHelp());
    bool tipDuringMessage = true;
    MessageCatcher messages;
    messages.onShown = [&] { tipDuringMessage = shell->skinHost().tooltip().isVisible(); };
    // MessageCatcher clicks OK from its timer, so showMessage returns after one message.
    shell->showMessage("MessageNoGame", "MessageTitle");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_FALSE(tipDuringMessage);
}

TEST_F(ShellTest, TheReconnectQuestionWaitsUntilTheOpenDialogCloses) {
    auto shell = loggedIn("Anna");
    bool askedDuringDialog = true;
    onWindow("117", [&](QWidget& preferences) {
        // Ends the server from inside the open dialog. The test then waits for the shell to notice
        // the lost connection.
        server.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->sessionHost().isConnected(); }, 20000));
        // Let a few steps pass with the dialog open.
        const std::uint32_t from = shell->loop().lastTick();
        // Waits until at least three loop steps have passed, so the question had steps in which it
        // could have appeared.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return shell->loop().lastTick() - from >= 3 * ShellLoop::kStepMs; }, 20000));
        askedDuringDialog = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            askedDuringDialog |= w->isVisible() && w->inherits("QMessageBox");
        static_cast<QDialog&>(preferences).reject();
    });
    shell->dispatcher().command("preferences");
    EXPECT_FALSE(askedDuringDialog);

    QString question;
    auto* poll = new QTimer(shell.get());
    // Answers No to the question that follows once the dialog is closed. The shell then quits
    // without asking.
    QObject::connect(poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                question = box->text();
                box->button(QMessageBox::No)->click();
            }
        }
    });
    poll->start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->loop().quitWithoutAsking(); }, 20000));
    poll->stop();
    EXPECT_EQ(question, qtText(shell->skinHost().text("DisconnectedText")));
}

} // namespace

TEST_F(ShellTest, TheLogicStepHoversWhereTheMouseLastWasAndNowhereOnceItLeft) {
    auto shell = loggedIn("Anna");
    shell->loop().setWindowActive(true);
    Element* help = shell->skin().findElement("Main")->findChild("help");
    SendMouse(shell->window(), QEvent::MouseMove, {562, 8}, Qt::NoButton);
    ASSERT_TRUE(help->hasFlag(Element::MouseOver));
    // Another hit test moved the hover away; the step brings it back from
    // where the window's own events last put the mouse.
    shell->skin().hitTest(100, 100, 0, 0);
    ASSERT_FALSE(help->hasFlag(Element::MouseOver));
    // The step hovers again at the last position the window's own mouse events gave.
    shell->loop().logicStep();
    EXPECT_TRUE(help->hasFlag(Element::MouseOver));
    // After a Leave event, the step has no position and hovers nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&shell->window(), &leave);
    shell->loop().logicStep();
    EXPECT_FALSE(help->hasFlag(Element::MouseOver));
}

// Before any mouse event of its own the window asks the window system where
// the mouse is, and only once: from then on its enter, leave and move events
// keep it. The step polls twenty times a second, and on X each query is a
// round trip to the server.
TEST_F(ShellTest, TheLogicStepAsksWhereTheMouseIsOnlyOnce) {
    auto shell = loggedIn("Anna");
    shell->loop().setWindowActive(true);
    Element* help = shell->skin().findElement("Main")->findChild("help");
    QWidget& window = shell->window();
    // Only the cursor moves, with no mouse event to the window, so the first step must query its
    // position.
    QCursor::setPos(window.mapToGlobal(QPoint(562, 8)));
    shell->loop().logicStep();
    EXPECT_TRUE(help->hasFlag(Element::MouseOver));
    // Moved again before its events reached the window: not asked again.
    QCursor::setPos(window.mapToGlobal(QPoint(100, 100)));
    shell->loop().logicStep();
    EXPECT_TRUE(help->hasFlag(Element::MouseOver));
}

// The window shows the page as drawn, though each step converts and paints
// only what changed: both what the window system shows, where the paints
// convert straight into the backing store, and a grab, which paints through
// the copy.
TEST_F(ShellTest, TheWindowShowsThePageAfterStepsThatChangedParts) {
    auto shell = loggedIn("Anna");
    shell->loop().setWindowActive(true);
    // Each draw is followed by processEvents so the paint reaches the window before the next
    // change.
    shell->draw();
    QCoreApplication::processEvents();
    SendMouse(shell->window(), QEvent::MouseMove, {562, 8}, Qt::NoButton);
    shell->draw();
    QCoreApplication::processEvents();
    // Hover, typing and a chat line each change a different part of the page between draws.
    for (char c : std::string("hello"))
        shell->skin().inputLine("eingabe")->typeChar(c);
    shell->skin().chatPane("lobbychat")->addLine("news", 0, 0xFFFFFF, 0, "Bo", -1);
    shell->draw();
    QCoreApplication::processEvents();
    const CNUVWinGPage& page = shell->page();
    // The page holds 16-bit RGB555 rows of GetPitch bytes, converted to 32-bit for comparison.
    const QImage drawn = QImage(page.GetBits(), page.GetWidth(), page.GetHeight(), page.GetPitch(),
                                QImage::Format_RGB555)
                             .convertToFormat(QImage::Format_RGB32);
    QWidget& window = shell->window();
    const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
    const QImage grabbed = window.grab().toImage();
    // Checks both the screen's copy of the window and the widget's own grab. ASSERT stops at the
    // first pixel that differs and prints its x and y.
    for (const QImage& image : {onScreen, grabbed}) {
        const QImage shown = image.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), drawn.size());
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
    }
}
