/*
 * Builds the new channel, password and private message dialogs on LobbyDialog's helpers. Each
 * accept() copies the entered text out as Windows-1252 before QDialog::accept, so callers read
 * name(), password() or message() after the dialog ended. The message dialog also filters its text
 * on every change.
 */
#include "app/qt/RoomDialogs.h"

#include "app/dispatch/DialogRules.h"
#include "app/qt/QtText.h"
#include "app/session/FillText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

NewChannelDialog::NewChannelDialog(const DialogContext& context, const std::string& userName,
                                   QWidget* parent)
    : LobbyDialog(context, 110, "NewChannelTitle", parent) {
    m_name = textEdit(1024, kMaxText, true);
    // The default name is the configured text with the user's name filled in.
    m_name->setText(qtText(FillText(context.text("NewChannelDefault"), {userName})));
    fitText(m_name);
    m_usePassword = named(new QCheckBox(context.tr("NewChannelPassword"), this), 1022);
    m_password = passwordEdit(1023, kMaxText);
    // The password field starts disabled and follows the checkbox through the toggled connection
    // below.
    m_password->setEnabled(false);
    connect(m_usePassword, &QCheckBox::toggled, m_password, &QWidget::setEnabled);

    auto* border = named(new QGroupBox(context.tr("NewChannelBorder"), this), 1049);
    auto* form = new QFormLayout(border);
    form->addRow(named(new QLabel(context.tr("NewChannelName")), 1050), m_name);
    form->addRow(m_usePassword, m_password);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(border);
    layout->addWidget(hint());
    layout->addWidget(okCancel());
}

void NewChannelDialog::accept() {
    m_nameText = ansiText(m_name->text());
    // With the box unchecked the password is empty, even if something was typed before unchecking.
    m_passwordText = m_usePassword->isChecked() ? ansiText(m_password->text()) : std::string();
    QDialog::accept();
}

PasswordDialog::PasswordDialog(const DialogContext& context, std::function<bool()> roomExists,
                               QWidget* parent)
    : LobbyDialog(context, 108, "PasswordTitle", parent), m_roomExists(std::move(roomExists)) {
    m_password = passwordEdit(1020, kMaxText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(named(new QLabel(context.tr("PasswordTitle")), 1032));
    layout->addWidget(m_password);
    layout->addWidget(hint());
    layout->addWidget(okCancel());
    m_password->setFocus();
}

void PasswordDialog::accept() {
    // When the room has gone, OK returns without closing, so the dialog stays open until
    // cancelled.
    if (!m_roomExists())
        return;
    m_passwordText = ansiText(m_password->text());
    QDialog::accept();
}

PrivateMessageDialog::PrivateMessageDialog(const DialogContext& context,
                                           const std::string& recipient, QWidget* parent)
    : LobbyDialog(context, 107, "PrivateMessageTitle", parent) {
    m_message = named(new QTextEdit(this), 1019);
    m_message->setAcceptRichText(false);
    m_message->setTabChangesFocus(true);
    auto* form = new QFormLayout;
    form->addRow(named(new QLabel(context.tr("PrivateMessageTo")), 1045),
                 named(new QLabel(qtText(recipient)), 1018));
    form->addRow(named(new QLabel(context.tr("PrivateMessageText")), 1046), m_message);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint());
    layout->addWidget(okCancel());
    connect(m_message, &QTextEdit::textChanged, this, &PrivateMessageDialog::dropUnsendable);
    m_message->setFocus();
}

void PrivateMessageDialog::dropUnsendable() {
    // dropRefused gets the whole text and the cursor position. It returns the kept text, where the
    // cursor belongs in it, and, only when something was taken out, what was refused.
    const dialogs::KeptText kept =
        dialogs::dropRefused(m_message->toPlainText().toStdU16String(),
                             static_cast<std::size_t>(m_message->textCursor().position()), true);
    if (!kept.refused)
        return;
    // setPlainText emits textChanged; blocking it keeps this slot from running again on its own
    // change.
    const QSignalBlocker block(m_message);
    m_message->setPlainText(QString::fromStdU16String(kept.text));
    QTextCursor at = m_message->textCursor();
    // setPlainText resets the cursor, so it is put back where the kept text says, e.g. just after
    // the point where a refused character was typed.
    at.setPosition(static_cast<int>(kept.cursor));
    m_message->setTextCursor(at);
    refused(*kept.refused);
}

void PrivateMessageDialog::accept() {
    std::string text = ansiText(m_message->toPlainText());
    // Cut after conversion, in bytes: a 300-character message keeps its first 257.
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    m_messageText = text;
    QDialog::accept();
}
