#pragma once

#include "app/dispatch/ProgramOptions.h"
#include "app/qt/DialogKit.h"

class QComboBox;
class QLineEdit;

// What the login hands over: the user, the password and the server.
struct LoginChoice {
    std::string userName;
    std::string password;
    std::string host;
    std::string displayName;
    std::uint16_t port = limits::kDefaultPort;
};

// The login dialog (104): user name of up to 8 characters, password and
// the server, a list entry or a typed address.
class LoginDialog : public LobbyDialog {
public:
    static constexpr int kMaxName = 8;
    static constexpr int kMaxPassword = 295;

    // `defaultServer` is the entry "Servidor de partidas"; `previous` fills
    // the fields again after a failed attempt.
    LoginDialog(const DialogContext& context, const ServerAddress& defaultServer,
                const LoginChoice& previous, QWidget* parent = nullptr);

    // Valid after OK.
    const LoginChoice& choice() const { return m_choice; }
    // Shows why the server refused the last attempt, and offers the name
    // for changing.
    void showRefusal(const std::string& message);
    void accept() override;

private:
    void nameChanged();

    QLineEdit* m_name;
    QLineEdit* m_password;
    QComboBox* m_server;
    LoginChoice m_choice;
};
