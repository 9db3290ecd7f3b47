/*
 * Fixture for tests of the whole lobby shell. Each test gets a temporary directory holding a copy
 * of the demo data, which is both the current and the log directory. makeShell starts a loopback
 * server and builds the shell with fakes that record sounds and game starts. Dialogs block in
 * their own event loops, so answers must be queued before the call that opens them. onWindow polls
 * the top-level widgets from a timer, and answerLogin and answerRefusedLogin build on it. Set
 * serverArgs, connectLimitMs and helpOpener before makeShell reads them.
 */
#pragma once

#include "QtTestApp.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestData.h"
#include "app/qt/LobbyShell.h"
#include "app/session/LobbySession.h"
#include "log/Log.h"
#include "net/Client.h"
#include "platform/PollDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class RecordingSound : public SoundSink {
public:
    // Holds a reference to the test's vector, which must outlive this sink.
    explicit RecordingSound(std::vector<std::string>& played) : m_played(played) {}
    void play(const std::string& path) override { m_played.push_back(path); }

private:
    std::vector<std::string>& m_played;
};

class RecordingStarter : public GameStarter {
public:
    // Records only the command line, reports every start as successful and never as running.
    explicit RecordingStarter(std::vector<std::string>& lines) : m_lines(lines) {}
    bool start(const std::string&, const std::string&, const std::string& commandLine,
               std::function<void()>) override {
        m_lines.push_back(commandLine);
        return true;
    }
    bool running() const override { return false; }

private:
    std::vector<std::string>& m_lines;
};

// A lobby program on a copy of the demo data, with a real server on
// loopback, recorded sounds and game starts.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The target directory already exists, because inData created it, so the recursive copy
        // fills it with the demo lobby's contents.
        std::filesystem::copy(testsupport::DemoDir() / "lobby", data,
                              std::filesystem::copy_options::recursive);
        SetLogDirectory(data);
    }

    std::unique_ptr<LobbyShell> makeShell() {
        // Assigning a new server destroys any earlier one, so each shell gets a fresh server. Its
        // port becomes the shell's default server.
        server = std::make_unique<ServerProcess>(dir.path(), serverArgs);
        LobbyShell::Setup setup;
        setup.dataDir = data;
        setup.defaultServer = {"127.0.0.1", server->Port()};
        setup.sound = std::make_unique<RecordingSound>(sounds);
        setup.starter = std::make_unique<RecordingStarter>(gameStarts);
        setup.connectLimitMs = connectLimitMs;
        setup.helpOpener = helpOpener;
        return std::make_unique<LobbyShell>(std::move(setup));
    }

    // Runs `action` on the first visible top-level widget named `name` once
    // it appears (dialogs run their own loops, so this polls from a timer).
    void onWindow(const QString& name, std::function<void(QWidget&)> action) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == name && w->isVisible()) {
                    // Stops and schedules deletion before the action runs. The action often closes
                    // the dialog or runs nested event loops, and a live timer would fire again and
                    // act twice.
                    timer->stop();
                    timer->deleteLater();
                    action(*w);
                    return;
                }
            }
        });
        timer->start(10);
    }

    void answerLogin(const std::string& name, const std::string& server = "") {
        // The name is typed key by key into the field. The server's combo text changes only when a
        // server is given.
        onWindow("104", [name, server](QWidget& login) {
            QTest::keyClicks(login.findChild<QLineEdit*>("104_1005"), QString::fromStdString(name));
            if (!server.empty())
                login.findChild<QComboBox*>("104_1007")
                    ->setEditText(QString::fromStdString(server));
            static_cast<QDialog&>(login).accept();
        });
    }

    std::unique_ptr<LobbyShell> loggedIn(const std::string& name) {
        auto shell = makeShell();
        answerLogin(name);
        EXPECT_EQ(shell->startUp(), LobbyShell::StartResult::LoggedIn);
        shell->showMain();
        // The return value rules out ASSERT here, so a failed start-up or a missing own record
        // within 20 seconds only marks the test failed.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return shell->session().OwnRecord() != nullptr; }, 20000));
        return shell;
    }

    // What the login dialog showed after the server refused a login.
    struct RefusedLogin {
        QString reason, nameShown;
        bool reasonVisible = false;
    };
    // Answers the login dialog with `name` (none: that dialog is not
    // awaited), then the next one, which shows the server's reason, with
    // `retry` (none: Cancel).
    void answerRefusedLogin(const char* name, const char* retry, RefusedLogin& seen) {
        // The second watcher starts only inside the first one's action, after accept hid the first
        // dialog. That way it cannot grab the first dialog. seen is captured by reference and must
        // outlive the answer.
        const auto second = [this, retry, &seen] {
            onWindow("104", [retry, &seen](QWidget& again) {
                auto* hint = again.findChild<QLabel*>("104_hint");
                seen.reason = hint->text();
                seen.reasonVisible = hint->isVisible();
                auto* field = again.findChild<QLineEdit*>("104_1005");
                seen.nameShown = field->text();
                if (!retry) {
                    static_cast<QDialog&>(again).reject();
                    return;
                }
                // keyClicks appends, so the refused name is cleared first.
                field->clear();
                QTest::keyClicks(field, retry);
                static_cast<QDialog&>(again).accept();
            });
        };
        // Used when the first login already happened, so only the dialog showing the reason is
        // awaited.
        if (!name) {
            second();
            return;
        }
        onWindow("104", [name, second](QWidget& login) {
            QTest::keyClicks(login.findChild<QLineEdit*>("104_1005"), name);
            static_cast<QDialog&>(login).accept();
            second();
        });
    }

    std::string logText() const { return testsupport::ReadText(data / "log.txt"); }

    testsupport::TempDir dir;
    std::filesystem::path data = dir / "data";
    // The comma expression creates the directory before ScopedCurrentDir takes it. It depends on
    // dir being declared above.
    testsupport::ScopedCurrentDir inData{
        (std::filesystem::create_directories(dir / "data"), dir / "data")};
    std::vector<std::string> serverArgs;
    std::unique_ptr<ServerProcess> server;
    std::vector<std::string> sounds;
    std::vector<std::string> gameStarts;
    // Tests may shorten this before makeShell copies it into the setup.
    int connectLimitMs = ClientSocket::kConnectLimitMs;
    QString helpOpener = QStringLiteral("true"); // never a browser in a test
};
