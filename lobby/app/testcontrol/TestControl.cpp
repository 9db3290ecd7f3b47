/*
 * A line-based JSON control channel over a local socket, opened only when an environment variable
 * names its path, through which a test drives and inspects the running lobby. Each request line is
 * a verb with an optional argument. Queries (state, chat, list, element, sounds, windows) are
 * answered at once from the shell's session, skin and open Qt windows. Actions are checked at once
 * but run later from a zero-delay timer, so the reply is written before the action takes effect,
 * even one that opens a modal loop. Clicks go through the skin's hit test at computed centres,
 * sounds are recorded by wrapping the sound sink, and a closed connection ends the program.
 */
#include "app/testcontrol/TestControl.h"

#include "app/launch/GameLauncher.h"
#include "app/qt/LobbyShell.h"
#include "app/qt/QtText.h"
#include "app/session/LobbySession.h"
#include "net/Client.h"
#include "skin/ChatPane.h"
#include "skin/InputLine.h"
#include "skin/MouseInput.h"
#include "skin/ScrollBar.h"
#include "skin/SkinNames.h"
#include "skin/SortedList.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

namespace {

// Depth-first search: an element is tested before its children, and the first match in list order
// wins.
Element* findIn(const std::vector<std::unique_ptr<Element>>& elements, const std::string& name) {
    for (const auto& element : elements) {
        if (element->name() == name)
            return element.get();
        if (Element* child = findIn(element->children(), name))
            return child;
    }
    return nullptr;
}

// An element counts as shown only when neither it nor any of its ancestors is hidden.
bool shown(const Element& element) {
    for (const Element* e = &element; e; e = e->parent())
        if (e->hidden())
            return false;
    return true;
}

// The shared shape of every error reply, with ok set to false.
QJsonObject failure(const QString& error) {
    return {{"ok", false}, {"error", error}};
}

// The visible windows of the program other than the main window.
QList<QWidget*> openWindows(const QWidget* main) {
    // Widgets named "tooltip" are left out, as is the main window itself.
    QList<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->objectName() != "tooltip")
            open << w;
    return open;
}

// Windows are searched in topLevelWidgets order. A window whose own name matches wins over a child
// of the same name inside it.
QWidget* findControl(const QWidget* main, const QString& name) {
    for (QWidget* window : openWindows(main)) {
        if (window->objectName() == name)
            return window;
        if (auto* control = window->findChild<QWidget*>(name))
            return control;
    }
    return nullptr;
}

// Returns the first visible top-level window of type W, or null when none is open.
template <typename W> W* openWindowOf(const QWidget* main) {
    for (QWidget* window : openWindows(main))
        if (auto* w = qobject_cast<W*>(window))
            return w;
    return nullptr;
}

// Sends only a key press, with no release, delivered synchronously. Typed characters go with key 0
// and the character as text.
void sendKey(QWidget* to, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
}

// The hidden-echo check must come first, so the text branches below never report a password field.
// QCheckBox is tested before QAbstractButton because a check box is also a button, and it reports
// a bool instead of its label. Any other widget gives a null value, which describeWindow leaves
// out.
QJsonValue controlValue(const QWidget& w) {
    // What a password field holds is never told, not even to a test.
    if (auto* edit = qobject_cast<const QLineEdit*>(&w);
        edit && edit->echoMode() != QLineEdit::Normal)
        return QStringLiteral("(hidden)");
    if (auto* label = qobject_cast<const QLabel*>(&w))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(&w))
        return edit->text();
    if (auto* text = qobject_cast<const QTextEdit*>(&w))
        return text->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(&w))
        return combo->currentText();
    if (auto* box = qobject_cast<const QCheckBox*>(&w))
        return box->isChecked();
    if (auto* button = qobject_cast<const QAbstractButton*>(&w))
        return button->text();
    if (auto* slider = qobject_cast<const QAbstractSlider*>(&w))
        return slider->value();
    return QJsonValue();
}

// Builds a JSON description of one window: its name, class and title, plus the text of a message
// box or the non-separator actions of a menu with their integer command data, and every named
// control that has a value.
QJsonObject describeWindow(QWidget& window) {
    QJsonObject entry{{"name", window.objectName()},
                      {"class", QString::fromLatin1(window.metaObject()->className())},
                      {"title", window.windowTitle()}};
    if (auto* box = qobject_cast<QMessageBox*>(&window))
        entry["text"] = box->text();
    if (auto* menu = qobject_cast<QMenu*>(&window)) {
        QJsonArray actions;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                actions.append(QJsonObject{{"command", a->data().toInt()},
                                           {"text", a->text()},
                                           {"enabled", a->isEnabled()}});
        entry["actions"] = actions;
    }
    QJsonObject fields;
    // Controls without an object name, or without a value controlValue understands, are skipped.
    for (const QWidget* control : window.findChildren<QWidget*>())
        if (!control->objectName().isEmpty() && !controlValue(*control).isNull())
            fields[control->objectName()] =
                QJsonObject{{"value", controlValue(*control)}, {"enabled", control->isEnabled()}};
    entry["fields"] = fields;
    return entry;
}

} // namespace

// Records every played path for the "sounds" query, then passes it on to the wrapped sink. The
// inner sink may be null, in which case the sound is only recorded.
class TestControl::RecordingSink : public SoundSink {
public:
    RecordingSink(TestControl& control, std::unique_ptr<SoundSink> inner)
        : m_control(control), m_inner(std::move(inner)) {}
    void play(const std::string& path) override {
        m_control.m_sounds << QString::fromStdString(path);
        if (m_inner)
            m_inner->play(path);
    }

private:
    TestControl& m_control;
    std::unique_ptr<SoundSink> m_inner;
};

// The variable is removed whether or not it was set. When it is unset or empty, no control is
// created.
std::unique_ptr<TestControl> TestControl::fromEnvironment() {
    const QString path = qEnvironmentVariable(kVariable);
    // Read once and gone: the game the lobby starts must not inherit it.
    qunsetenv(kVariable);
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<TestControl>(path);
}

TestControl::TestControl(QString path) : m_path(std::move(path)) {}

TestControl::~TestControl() = default;

std::unique_ptr<SoundSink> TestControl::recordingSink(std::unique_ptr<SoundSink> inner) {
    return std::make_unique<RecordingSink>(*this, std::move(inner));
}

bool TestControl::open(LobbyShell& shell) {
    m_shell = &shell;
    m_server = new QLocalServer(this);
    // Restricts the socket to the user who runs the program.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A failed listen, for example on a path already in use, is reported on stderr and makes open
    // return false.
    if (!m_server->listen(m_path)) {
        std::fprintf(stderr, "morvex: cannot open the test control %s: %s\n", qPrintable(m_path),
                     qPrintable(m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection. Each socket gets its own read and disconnect handlers.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
            // The program lives only as long as the test that drives it:
            // a test that crashed or was killed leaves nothing running. It
            // ends as on any other way out (every event loop, a modal
            // dialog's too, returns; the local file is written and the
            // server told), with status 3.
            connect(socket, &QLocalSocket::disconnected, this,
                    [] { QCoreApplication::exit(kEndedStatus); });
        }
    });
    return true;
}

void TestControl::serve(QLocalSocket* socket) {
    // A line is handled when it is complete, or when more than kMaxLine bytes are waiting without
    // a newline. In the second case the bounded read finds no newline, so an error is answered and
    // the socket is closed, which also triggers the disconnect handler set in open.
    while (socket->canReadLine() || socket->bytesAvailable() > kMaxLine) {
        QByteArray bytes = socket->readLine(kMaxLine + 1);
        if (!bytes.endsWith('\n')) {
            socket->write(QJsonDocument(failure(QStringLiteral("line too long")))
                              .toJson(QJsonDocument::Compact) +
                          '\n');
            socket->disconnectFromServer();
            return;
        }
        QString line = QString::fromUtf8(bytes);
        // Strips a trailing LF, CRLF or any run of them, so both line endings are accepted.
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Each request gets exactly one compact JSON line in reply, in request order.
        socket->write(QJsonDocument(handle(line)).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
    }
}

QJsonObject TestControl::handle(const QString& line) {
    // The verb runs up to the first space, and everything after that space, including further
    // spaces, is the argument.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString verb = blank < 0 ? line : line.left(blank);
    const QString argument = blank < 0 ? QString() : line.mid(blank + 1);
    static const QStringList queries = {"state", "chat", "list", "element", "sounds", "windows"};
    if (queries.contains(verb)) {
        QJsonObject answer = query(verb, argument);
        // Answers that already carry ok, which are failure replies, keep their false.
        if (!answer.contains("ok"))
            answer["ok"] = true;
        return answer;
    }
    QString error;
    std::function<void()> work = action(verb, argument, error);
    if (!work)
        return failure(error.isEmpty() ? "unknown command: " + verb : error);
    // Deferred to the event loop so the reply goes out first. An action that opens a modal dialog
    // would otherwise block serve until the dialog closed.
    QTimer::singleShot(0, this, std::move(work));
    return {{"ok", true}};
}

QJsonObject TestControl::query(const QString& verb, const QString& argument) {
    if (verb == "state")
        return state();
    if (verb == "chat")
        return chat();
    if (verb == "list")
        return list(argument);
    if (verb == "element")
        return element(argument);
    if (verb == "sounds")
        return {{"sounds", QJsonArray::fromStringList(m_sounds)}};
    // Given the queries list checked in handle, only "windows" reaches this line.
    return windows();
}

QJsonObject TestControl::state() const {
    LobbySession& session = m_shell->session();
    const GameLaunchState& launch = session.LaunchState();
    const Client* own = session.OwnRecord();
    const InputLine* input = m_shell->skin().inputLine(skin_names::kInput);
    QJsonArray ignored;
    for (const std::string& name : m_shell->config().ignored())
        ignored.append(qtText(name));
    // Without an own record, own, lobby and game are all reported as 0.
    return {{"connected", m_shell->sessionHost().isConnected()},
            {"own", own ? own->GetClientNumber() : 0},
            {"lobby", own ? own->GetLobbyNumber() : 0},
            {"game", own ? own->GetGameNumber() : 0},
            {"title", m_shell->window().windowTitle()},
            {"visible", m_shell->window().isVisible()},
            {"minimized", m_shell->window().isMinimized()},
            {"gameRunning", m_shell->launcher().gameRunning()},
            {"gameMode", launch.gameMode},
            {"launchedType", launch.launchedType},
            {"gameRoom", launch.gameRoom},
            {"gameInfo", qtText(launch.gameInfo)},
            {"dialogRunning", m_shell->loop().dialogRunning()},
            {"joinPending", session.JoinPending()},
            {"input", input ? qtText(input->text()) : QString()},
            {"ignored", ignored}};
}

QJsonObject TestControl::chat() const {
    QJsonArray lines;
    if (const ChatPane* pane = m_shell->skin().chatPane(skin_names::kChat))
        for (const ChatPane::Line& line : pane->lines())
            lines.append(QJsonObject{{"kind", line.kind}, {"text", qtText(line.full())}});
    return {{"lines", lines}};
}

QJsonObject TestControl::list(const QString& name) const {
    const SortedList* l = m_shell->skin().list(name.toStdString());
    if (!l)
        return failure("no list " + name);
    QJsonArray rows;
    // Rows come in display order, and item is the row's key, not its position.
    for (int item : l->displayOrder()) {
        QJsonArray cells;
        for (const std::string& cell : l->item(item)->cells)
            cells.append(qtText(cell));
        QJsonObject row{{"item", item}, {"cells", cells}, {"color", l->item(item)->color}};
        // Rooms also tell their state, which no cell shows (started, protected).
        if (name != skin_names::kPlayerList)
            if (const std::optional<RoomFacts> room = m_shell->sessionHost().room(item))
                row["status"] = static_cast<int>(room->status);
        rows.append(row);
    }
    return {{"rows", rows}, {"selected", l->selected()}};
}

QJsonObject TestControl::element(const QString& name) const {
    const Element* e = findIn(m_shell->skin().elements(), name.toStdString());
    if (!e)
        return {{"exists", false}};
    // shown also takes ancestors into account, so an element inside a hidden parent reports false.
    return {{"exists", true}, {"shown", shown(*e)}};
}

QJsonObject TestControl::windows() const {
    QJsonArray open;
    for (QWidget* window : openWindows(&m_shell->window()))
        open.append(describeWindow(*window));
    return {{"windows", open}};
}

std::function<void()> TestControl::action(const QString& verb, const QString& argument,
                                          QString& error) {
    if (verb == "click") {
        const Element* e = findIn(m_shell->skin().elements(), argument.toStdString());
        // An absent or hidden element fails at once with an error reply instead of a click that
        // would hit nothing.
        if (!e || !shown(*e)) {
            error = "no shown element " + argument;
            return nullptr;
        }
        // The element's centre; for example, absX 10 and width 40 give x 30.
        const int x = e->absX() + e->width() / 2, y = e->absY() + e->height() / 2;
        return [this, x, y] { clickAt(x, y, MouseInput::LeftButton, 1); };
    }
    if (verb == "rowclick" || verb == "dblclick" || verb == "rightclick")
        return listAction(verb, argument, error);
    QWidget* window = &m_shell->window();
    if (verb == "type")
        return [window, argument] {
            for (QChar c : argument)
                sendKey(window, 0, QString(c));
        };
    // Only "return" is a known key. Any other key falls through to widgetAction and ends as an
    // unknown command.
    if (verb == "key" && argument == "return")
        return [window] { sendKey(window, Qt::Key_Return, QStringLiteral("\r")); };
    return widgetAction(verb, argument, error);
}

std::function<void()> TestControl::listAction(const QString& verb, const QString& argument,
                                              QString& error) {
    // The argument is "<list> <item>", and item is a row key, not a screen position.
    const QStringList parts = argument.split(QLatin1Char(' '));
    SortedList* l = parts.size() == 2 ? m_shell->skin().list(parts[0].toStdString()) : nullptr;
    const std::vector<int> order = l ? l->displayOrder() : std::vector<int>();
    const auto at = std::find(order.begin(), order.end(), parts.value(1).toInt());
    const int first = l && l->scrollBar() ? l->scrollBar()->position() : 0;
    // The visible row is the item's position in display order minus the scroll position. An item
    // at index 7 with the list scrolled to 5 is row 2, and it must lie within visibleRows.
    const int row = static_cast<int>(at - order.begin()) - first;
    if (!l || !shown(*l) || at == order.end() || row < 0 || row >= l->visibleRows()) {
        error = "no shown row " + argument;
        return nullptr;
    }
    const int x = l->absX() + l->width() / 2;
    // The middle of the row, below the header: absY + headerHeight + row × kRowHeight + kRowHeight
    // / 2.
    const int y =
        l->absY() + l->headerHeight() + row * SortedList::kRowHeight + SortedList::kRowHeight / 2;
    const std::uint32_t button =
        verb == "rightclick" ? MouseInput::RightButton : MouseInput::LeftButton;
    const int times = verb == "dblclick" ? 2 : 1;
    return [this, x, y, button, times] { clickRow(x, y, button, times); };
}

void TestControl::clickRow(int x, int y, std::uint32_t button, int times) {
    // A click on a row soon after an earlier one would count as a double
    // click; like a person's, it comes only after the double-click time.
    const std::uint32_t since = m_shell->skinHost().tickCount() - m_lastRelease;
    if (since <= SortedList::kDoubleClickMs) {
        QTimer::singleShot(static_cast<int>(SortedList::kDoubleClickMs - since) + 1, this,
                           [=, this] { clickRow(x, y, button, times); });
        return;
    }
    clickAt(x, y, button, times);
}

std::function<void()> TestControl::widgetAction(const QString& verb, const QString& argument,
                                                QString& error) {
    if (verb == "menu")
        return menuAction(argument, error);
    if (verb == "answer")
        return answerAction(argument, error);
    // Any other verb returns null with an empty error, which handle reports as an unknown command.
    if (verb != "press" && verb != "set")
        return nullptr;
    const qsizetype blank = argument.indexOf(QLatin1Char(' '));
    // For "press" the whole argument is the name. For "set" the name runs up to the first space;
    // with no space, left(-1) gives the whole argument and the value is empty.
    const QString name = verb == "set" ? argument.left(blank) : argument;
    QWidget* control = findControl(&m_shell->window(), name);
    if (!control || !control->isEnabled()) {
        error = "no enabled control " + name;
        return nullptr;
    }
    if (verb == "set") {
        // Filling a field changes nothing else, so it happens at once and
        // the next command sees it.
        error = setControl(*control, blank < 0 ? QString() : argument.mid(blank + 1));
        // An empty lambda makes handle answer ok; null makes it report the error.
        return error.isEmpty() ? std::function<void()>([] {}) : nullptr;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) {
        error = name + " is no button";
        return nullptr;
    }
    // The QPointer turns the click into nothing if the button is deleted before the timer fires.
    return [button = QPointer<QAbstractButton>(button)] {
        if (button)
            button->click();
    };
}

std::function<void()> TestControl::menuAction(const QString& command, QString& error) {
    QMenu* menu = openWindowOf<QMenu>(&m_shell->window());
    // "none" dismisses the open menu with Escape.
    if (menu && command == "none")
        return [menu = QPointer<QMenu>(menu)] {
            if (menu)
                sendKey(menu, Qt::Key_Escape, QString());
        };
    QAction* chosen = nullptr;
    // The command is compared with each action's data as a string, and the last match wins.
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (!a->isSeparator() && a->data().toString() == command)
            chosen = a;
    if (!chosen || !chosen->isEnabled()) {
        error = chosen ? "disabled menu entry " + command : "no menu entry " + command;
        return nullptr;
    }
    // Chosen as by the keyboard, so the menu's own loop returns the entry.
    return [menu = QPointer<QMenu>(menu), chosen] {
        if (!menu)
            return;
        menu->setActiveAction(chosen);
        sendKey(menu, Qt::Key_Return, QString());
    };
}

std::function<void()> TestControl::answerAction(const QString& answer, QString& error) {
    // An answer not in the table maps to NoButton, for which the box is expected to return no
    // button, giving the error reply.
    static const QHash<QString, QMessageBox::StandardButton> buttons = {
        {"yes", QMessageBox::Yes}, {"no", QMessageBox::No}, {"ok", QMessageBox::Ok}};
    QMessageBox* box = openWindowOf<QMessageBox>(&m_shell->window());
    QAbstractButton* button = box ? box->button(buttons.value(answer)) : nullptr;
    if (!button) {
        error = "no question with the answer " + answer;
        return nullptr;
    }
    return [button = QPointer<QAbstractButton>(button)] {
        if (button)
            button->click();
    };
}

QString TestControl::setControl(QWidget& control, const QString& value) {
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        // The field is cleared first so the value replaces the old text instead of being inserted
        // into it.
        edit->clear();
        edit->insert(value); // through the field's validator, as typing is
    } else if (auto* text = qobject_cast<QTextEdit*>(&control)) {
        text->setPlainText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        // Picks the first entry whose text contains the value. An editable combo with no such
        // entry takes the value as its edit text.
        const int index = combo->findText(value, Qt::MatchContains);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setEditText(value);
        else
            return "no entry " + value;
    } else if (auto* button = qobject_cast<QAbstractButton*>(&control);
               button && button->isCheckable()) {
        // Only "1" checks the button; any other value unchecks it.
        button->setChecked(value == "1");
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(&control)) {
        slider->setValue(value.toInt());
    } else {
        // A non-empty return is the error text, and an empty one means success.
        return control.objectName() + " takes no value";
    }
    return QString();
}

void TestControl::clickAt(int x, int y, std::uint32_t button, int times) {
    // Press and release go to the hit test together, so no polled mouse
    // position comes between them; two clicks at once make a double click.
    Skin& skin = m_shell->skin();
    for (int i = 0; i < times; ++i) {
        // A press with the button, then a release with no button. m_lastRelease is taken between
        // them so clickRow can measure from it, and times 2 repeats the pair back to back.
        skin.hitTest(x, y, button, 0);
        m_lastRelease = m_shell->skinHost().tickCount();
        skin.hitTest(x, y, 0, 0);
    }
}
