#pragma once

#include "app/dispatch/ProgramOptions.h"
#include "app/qt/DialogKit.h"
#include "app/qt/LoginDialog.h"

#include <QDialog>
#include <QEventLoop>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

// How a login went: the server took it, refused it with a message (a name
// in use, a full server), or no session came about.
enum class LoginOutcome { LoggedIn, Refused, Failed };

// The start-up dialog (106): it stays hidden while loading and shows
// itself only when the connection failed, with "ConnectFailed" and OK to
// try again. It runs its own loop, since a modal dialog cannot stay hidden.
class StartupDialog : public QDialog {
public:
    static constexpr int kFailed = 2;

    // What the start-up asks of the program around it.
    struct Steps {
        // Loads the skin and the configuration, telling each stage through
        // the dialog; false when the program cannot start.
        std::function<bool(StartupDialog&)> initialise;
        // Connects with the login's choice and waits for the server;
        // `refusal` gets the reason of a refusal.
        std::function<LoginOutcome(std::string& refusal)> connect;
    };

    // `choice` is filled by each login dialog; `stages` gets the key of each
    // stage shown. Both outlive the dialog.
    StartupDialog(const DialogContext& context, const ServerAddress& defaultServer,
                  LoginChoice& choice, std::vector<std::string>& stages, Steps steps);

    // Accepted when logged in, Rejected when the player cancelled, kFailed
    // when the program could not start.
    int run();
    void done(int result) override;
    // Shows the text of a stage and remembers its key.
    void stage(const char* key);

private:
    void firstTick();
    void login();

    const DialogContext& m_context;
    const ServerAddress& m_defaultServer;
    LoginChoice& m_login;
    std::vector<std::string>& m_stages;
    Steps m_steps;
    QEventLoop m_loop;
    QLabel* m_text;
    QPushButton* m_ok;
};
