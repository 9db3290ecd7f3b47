/*
 * Builds the demo game's window from the parsed arguments and turns its buttons into the same
 * lobby reports the script sends. Each report goes through send, which makes the zero-ended bytes,
 * hands them to the FeedbackClient and shows the outcome in the status label. Only a host can
 * press Start. Closing the window, by its button or any other way, reports QUIT once.
 */
#include "DemoWindow.h"

#include "DemoScript.h"
#include "platform/feedback/FeedbackClient.h"
#include "platform/wine/AnsiText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The lobby writes the game's command line in the game's code page,
// Windows-1252, as the game reads it.
QString FromLobby(const std::string& text) {
    // Qt takes UTF-8, so text from the lobby is converted before it is shown.
    return QString::fromStdString(ansi::ToUtf8(text));
}

} // namespace

DemoWindow::DemoWindow(const DemoArguments& arguments, feedback::FeedbackClient& lobby)
    : m_arguments(arguments), m_lobby(lobby) {
    setWindowTitle("morvex demo game");
    auto* layout = new QVBoxLayout(this);
    bool host = arguments.role == DemoArguments::Role::Host;
    QString role = host ? QString("Hosting as \"%1\" for %2 players")
                              .arg(FromLobby(arguments.name))
                              .arg(arguments.players)
                        : QString("Joining %1").arg(FromLobby(arguments.host));
    auto* roleLabel = new QLabel(role);
    roleLabel->setObjectName("role");
    layout->addWidget(roleLabel);
    QStringList all;
    for (const std::string& argument : arguments.all)
        all << FromLobby(argument);
    auto* given = new QLabel("Arguments: " + all.join("  |  "));
    given->setWordWrap(true);
    given->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(given);
    // The lobby connection is checked only once here; each later send shows its own outcome.
    m_status = new QLabel(lobby.connected() ? "Connected to the lobby." : "No lobby to report to.");
    m_status->setObjectName("status");
    layout->addWidget(m_status);

    m_start = new QPushButton("Start the game");
    m_start->setObjectName("start");
    // A client has nothing to start, so the button is enabled only for a host.
    m_start->setEnabled(host);
    connect(m_start, &QPushButton::clicked, this, [this] { startGame(); });
    auto* player = new QPushButton("A player arrives");
    player->setObjectName("player");
    connect(player, &QPushButton::clicked, this, [this] { addPlayer(); });
    auto* quit = new QPushButton("Quit");
    quit->setObjectName("quit");
    // Quit only closes the window; closeEvent then sends the QUIT.
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton* button : {m_start, player, quit})
        layout->addWidget(button);
}

void DemoWindow::closeEvent(QCloseEvent* event) {
    // The flag keeps a second close event from reporting QUIT twice.
    if (!m_quitSent)
        send("QUIT");
    m_quitSent = true;
    event->accept();
}

void DemoWindow::startGame() {
    send("INFO" + m_arguments.startText());
    // MAX only once STRT has made the room: the server takes a new maximum
    // from the host of a game only.
    send("STRT");
    send("MAX" + std::to_string(m_arguments.players));
    // The first ACT reports one player. The button is then disabled so the game cannot be started
    // twice.
    addPlayer();
    m_start->setEnabled(false);
}

void DemoWindow::addPlayer() {
    // Each press raises the count by one, so the first press after startGame reports ACT2.
    send("ACT" + std::to_string(++m_players));
}

void DemoWindow::send(const std::string& text) {
    auto bytes = Narrow(text);
    // A failed send is only shown in the label; the window goes on either way.
    bool sent = m_lobby.Send(bytes.data(), bytes.size());
    m_status->setText(QString(sent ? "Sent: %1" : "Not sent (no lobby): %1").arg(FromLobby(text)));
}

int RunDemoWindow(int argc, char** argv, const DemoArguments& arguments,
                  feedback::FeedbackClient& lobby) {
    // The QApplication must exist before any widget is made. exec runs until the window is closed,
    // and its result becomes the exit status.
    QApplication app(argc, argv);
    DemoWindow window(arguments, lobby);
    window.show();
    return app.exec();
}
