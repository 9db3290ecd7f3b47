#include "RecordingLobbyWindow.h"
#include "ShellFixture.h"
#include "app/dispatch/Dispatcher.h"
#include "app/launch/GameLauncher.h"
#include "skin/ChatPane.h"
#include "skin/InputLine.h"
#include "skin/SortedList.h"

#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::uint16_t ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

TEST_F(ShellTest, StartUpRunsItsStagesAndLogsIn) {
    auto shell = loggedIn("Anna");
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
    for (const Case c : {Case{"skins/morvex/morvex.skn", "InitSkin failed"},
                         Case{"texts.inf", ">FAILED: ReadParameters"}}) {
        std::filesystem::remove(data / c.removed);
        auto shell = makeShell();
        EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::Failed) << c.removed;
        EXPECT_NE(logText().find(c.logLine), std::string::npos) << logText();
        EXPECT_FALSE(shell->window().isVisible());
        const std::string local = testsupport::ReadText(data / "local.inf");
        shell.reset();
        EXPECT_EQ(testsupport::ReadText(data / "local.inf"), local) << "unread local file kept";
        std::filesystem::copy(testsupport::DemoDir() / "lobby" / c.removed, data / c.removed);
    }
}

TEST_F(ShellTest, CancelledLoginEndsBeforeTheWindowShows) {
    auto shell = makeShell();
    onWindow("104", [](QWidget& login) { static_cast<QDialog&>(login).reject(); });
    EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::Cancelled);
    EXPECT_FALSE(shell->window().isVisible());
}

TEST_F(ShellTest, RefusedConnectionShowsConnectFailedAndOkTriesAgain) {
    auto shell = makeShell();
    const std::string good = "127.0.0.1:" + std::to_string(server->Port());
    answerLogin("Anna", "127.0.0.1:" + std::to_string(ClosedPort()));
    QString shown;
    onWindow("106", [&](QWidget& startup) {
        shown = startup.findChild<QLabel*>("106_1014")->text();
        answerLogin("Anna", good);
        startup.findChild<QPushButton*>("106_1")->click();
    });
    EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::LoggedIn);
    EXPECT_EQ(shown.toStdString(), shell->config().getText("ConnectFailed"));
    EXPECT_EQ(shell->stages().back(), "ConnectFailed");
}

TEST_F(ShellTest, TypedLineGoesToTheServerAndComesBackIntoTheChat) {
    auto shell = loggedIn("Anna");
    for (QChar c : QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                     "e")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&shell->window(), &press);
    }
    EXPECT_EQ(shell->skin().inputLine("eingabe")->text(), "Gr\xFC\xDF"
                                                          "e");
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
    QApplication::clipboard()->setText(QStringLiteral("one\ttwo\nthree"));
    QTest::keyClick(&shell->window(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shell->skin().inputLine("eingabe")->text(), "onetwothree");
    shell->skin().inputLine("eingabe")->clear();
    QApplication::clipboard()->setText(QString(1000, QLatin1Char('x')));
    QTest::keyClick(&shell->window(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(shell->skin().inputLine("eingabe")->text(), "");
}

TEST_F(ShellTest, ASecondDialogWhileOneIsOpenIsIgnored) {
    auto shell = loggedIn("Anna");
    QStringList open;
    onWindow("117", [&](QWidget& preferences) {
        shell->dispatcher().command("newchannel");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QDialog"))
                open << w->objectName();
        static_cast<QDialog&>(preferences).reject();
    });
    shell->dispatcher().command("preferences");
    EXPECT_EQ(open, QStringList{"117"});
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int item : channels->displayOrder())
                if (channels->item(item)->cells[0].find("Anna") != std::string::npos)
                    room = item;
            return room != 0;
        },
        20000));
    EXPECT_TRUE(shell->room(room)->isProtected());
}

} // namespace

namespace {

// A second player as a plain session on a poll driver, served between the
// Qt events the test waits for.
struct SecondPlayer {
    platform::PollDriver driver;
    RecordingLobbyWindow window;
    LobbySession session{window};

    SecondPlayer(const char* name, std::uint16_t port) {
        session.Set(&driver, 0);
        session.SetIdentity(name, 0);
        session.StartClient("127.0.0.1", port, 31, 1);
    }
    bool wait(std::function<bool()> done) {
        return QTest::qWaitFor(
            [&] {
                driver.RunOnce(0);
                return done();
            },
            20000);
    }
};

TEST_F(ShellTest, PrivateMessagePlaysItsSoundOnce) {
    auto shell = loggedIn("Anna");
    SecondPlayer ben("Ben", server->Port());
    const int anna = shell->ownClient();
    ASSERT_TRUE(ben.wait([&] { return ben.session.FindClient(anna) != nullptr; }));
    ben.session.SendPrivateMessage("psst", static_cast<std::uint16_t>(anna));
    ASSERT_TRUE(ben.wait([&] { return !sounds.empty(); }));
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].find("message.wav"), std::string::npos) << sounds[0];
}

TEST_F(ShellTest, NewGameDialogHandsItsChoiceToTheHostLaunch) {
    auto shell = loggedIn("Anna");
    onWindow("101", [](QWidget& dialog) {
        auto* type = dialog.findChild<QComboBox*>("101_1000");
        type->setCurrentIndex(type->findText("Demo", Qt::MatchContains));
        dialog.findChild<QLineEdit*>("101_1008")->setText("Baltic");
        static_cast<QDialog&>(dialog).accept();
    });
    shell->dispatcher().command("newgame");
    ASSERT_EQ(gameStarts.size(), 1u);
    EXPECT_NE(gameStarts[0].find("/server /name:\"Anna\""), std::string::npos) << gameStarts[0];
    EXPECT_EQ(shell->launcher().Settings().name, "Baltic");
}

} // namespace
