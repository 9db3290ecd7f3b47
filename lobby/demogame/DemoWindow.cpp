// The demo game's face for a person: shows what the lobby handed over and
// reports to the lobby at the press of a button.
#include "DemoArguments.h"
#include "DemoScript.h"
#include "platform/feedback/FeedbackClient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class DemoWindow : public QWidget {
public:
    DemoWindow(const DemoArguments& arguments, feedback::FeedbackClient& lobby)
        : m_arguments(arguments), m_lobby(lobby) {
        setWindowTitle("morvex demo game");
        auto* layout = new QVBoxLayout(this);
        bool host = arguments.role == DemoArguments::Role::Host;
        QString role = host ? QString("Hosting as \"%1\" for %2 players")
                                  .arg(QString::fromLocal8Bit(arguments.name))
                                  .arg(arguments.players)
                            : QString("Joining %1").arg(QString::fromLocal8Bit(arguments.host));
        layout->addWidget(new QLabel(role));
        QStringList all;
        for (const std::string& argument : arguments.all)
            all << QString::fromLocal8Bit(argument);
        auto* given = new QLabel("Arguments: " + all.join("  |  "));
        given->setWordWrap(true);
        given->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(given);
        m_status =
            new QLabel(lobby.connected() ? "Connected to the lobby." : "No lobby to report to.");
        layout->addWidget(m_status);

        auto* start = new QPushButton("Start the game");
        start->setEnabled(host);
        connect(start, &QPushButton::clicked, this, [this, start] {
            send("INFO" + m_arguments.startText());
            send("MAX" + std::to_string(m_arguments.players));
            send("STRT");
            addPlayer();
            start->setEnabled(false);
        });
        auto* player = new QPushButton("A player arrives");
        connect(player, &QPushButton::clicked, this, [this] { addPlayer(); });
        auto* quit = new QPushButton("Quit");
        connect(quit, &QPushButton::clicked, this, &QWidget::close);
        for (QPushButton* button : {start, player, quit})
            layout->addWidget(button);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (!m_quitSent)
            send("QUIT");
        m_quitSent = true;
        event->accept();
    }

private:
    void addPlayer() { send("ACT" + std::to_string(++m_players)); }

    void send(const std::string& text) {
        auto bytes = Narrow(text);
        bool sent = m_lobby.Send(bytes.data(), bytes.size());
        m_status->setText(QString(sent ? "Sent: %1" : "Not sent (no lobby): %1")
                              .arg(QString::fromLocal8Bit(text)));
    }

    const DemoArguments& m_arguments;
    feedback::FeedbackClient& m_lobby;
    QLabel* m_status = nullptr;
    int m_players = 0;
    bool m_quitSent = false;
};

} // namespace

int RunDemoWindow(int argc, char** argv, const DemoArguments& arguments,
                  feedback::FeedbackClient& lobby) {
    QApplication app(argc, argv);
    DemoWindow window(arguments, lobby);
    window.show();
    return app.exec();
}
