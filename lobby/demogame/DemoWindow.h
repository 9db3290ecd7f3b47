#pragma once

#include "DemoArguments.h"

#include <QWidget>
#include <string>

class QLabel;
class QPushButton;

namespace feedback {
class FeedbackClient;
}

// The demo game's face for a person: shows what the lobby handed over and
// reports to the lobby at the press of a button. Closing it reports QUIT.
class DemoWindow : public QWidget {
public:
    DemoWindow(const DemoArguments& arguments, feedback::FeedbackClient& lobby);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void startGame();
    void addPlayer();
    void send(const std::string& text);

    const DemoArguments& m_arguments;
    feedback::FeedbackClient& m_lobby;
    QLabel* m_status = nullptr;
    QPushButton* m_start = nullptr;
    int m_players = 0;
    bool m_quitSent = false;
};

// Runs the window as the program's face; answers the exit status.
int RunDemoWindow(int argc, char** argv, const DemoArguments& arguments,
                  feedback::FeedbackClient& lobby);
