#pragma once

#include "app/qt/SoundSink.h"

#include <QtGlobal>

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class LobbyShell;
class QLocalServer;
class QLocalSocket;
class QWidget;

// A control line for end-to-end tests, opened only when the variable
// MORVEX_TEST_CONTROL names a socket path. The socket is a local one that
// only the program's user may open. It takes one command a line and
// answers each with one line of JSON ({"ok":true,...} or
// {"ok":false,"error":"..."}); a line is at most kMaxLine bytes, a longer
// one ends the connection. When the connection closes, the program ends
// through its normal shut-down with status 3, as the test that drove it is
// gone. The variable is removed from the environment when read, and the
// value of a password field is never reported. Only test builds
// (TX_TEST_CONTROL) hold this class.
//
// Queries: state, chat, list NAME, element NAME, sounds, windows.
// Actions (answered at once, then run from the event loop, since most of
// them open a modal dialog or menu): click ELEMENT, rowclick LIST ITEM,
// dblclick LIST ITEM, rightclick LIST ITEM, type TEXT, key return, menu
// COMMAND (or none: closes the menu), set WIDGET VALUE (at once), press
// WIDGET, answer yes|no|ok.
class TestControl : public QObject {
public:
    static constexpr const char* kVariable = "MORVEX_TEST_CONTROL";
    static constexpr qint64 kMaxLine = 64 * 1024;
    static constexpr int kEndedStatus = 3;

    // None when the variable is not set.
    static std::unique_ptr<TestControl> fromEnvironment();

    explicit TestControl(QString path);
    ~TestControl() override;

    // Records every sound the skin plays, then hands it to `inner`.
    std::unique_ptr<SoundSink> recordingSink(std::unique_ptr<SoundSink> inner);
    // Starts listening; false (with the reason on standard error) when the
    // socket cannot be made.
    bool open(LobbyShell& shell);

    // One command line and its answer; actions are queued to the event loop.
    QJsonObject handle(const QString& line);

private:
    class RecordingSink;

    void serve(QLocalSocket* socket);
    QJsonObject query(const QString& verb, const QString& argument);
    // Checks an action and answers the work that carries it out, or sets `error`.
    std::function<void()> action(const QString& verb, const QString& argument, QString& error);
    std::function<void()> listAction(const QString& verb, const QString& argument, QString& error);
    std::function<void()> widgetAction(const QString& verb, const QString& argument,
                                       QString& error);
    std::function<void()> menuAction(const QString& command, QString& error);
    std::function<void()> answerAction(const QString& answer, QString& error);
    // Fills a dialog's control; answers what went wrong, or nothing.
    static QString setControl(QWidget& control, const QString& value);
    QJsonObject state() const;
    QJsonObject chat() const;
    QJsonObject list(const QString& name) const;
    QJsonObject element(const QString& name) const;
    QJsonObject windows() const;
    void clickAt(int x, int y, std::uint32_t button, int times);
    void clickRow(int x, int y, std::uint32_t button, int times);

    QString m_path;
    LobbyShell* m_shell = nullptr;
    QLocalServer* m_server = nullptr;
    QStringList m_sounds;
    std::uint32_t m_lastRelease = 0; // tick count of the last synthetic release
};
