#pragma once

#include "app/qt/DialogKit.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QTextEdit;

// The new channel dialog (110): a name and an optional password.
class NewChannelDialog : public LobbyDialog {
public:
    static constexpr int kMaxText = 259;
    NewChannelDialog(const DialogContext& context, const std::string& userName,
                     QWidget* parent = nullptr);

    const std::string& name() const { return m_nameText; }
    const std::string& password() const { return m_passwordText; }
    void accept() override;

private:
    QLineEdit* m_name;
    QCheckBox* m_usePassword;
    QLineEdit* m_password;
    std::string m_nameText, m_passwordText;
};

// The password dialog (108) for entering a protected room. OK does nothing
// once the room is gone.
class PasswordDialog : public LobbyDialog {
public:
    static constexpr int kMaxText = 259;
    PasswordDialog(const DialogContext& context, std::function<bool()> roomExists,
                   QWidget* parent = nullptr);

    const std::string& password() const { return m_passwordText; }
    void accept() override;

private:
    std::function<bool()> m_roomExists;
    QLineEdit* m_password;
    std::string m_passwordText;
};

// The private message dialog (107).
class PrivateMessageDialog : public LobbyDialog {
public:
    static constexpr int kMaxText = 257;
    PrivateMessageDialog(const DialogContext& context, const std::string& recipient,
                         QWidget* parent = nullptr);

    // Empty when nothing is to be sent.
    const std::string& message() const { return m_messageText; }
    void accept() override;

private:
    // Takes out what the lobby cannot send, as it is typed or pasted.
    void dropUnsendable();

    QTextEdit* m_message;
    std::string m_messageText;
};
