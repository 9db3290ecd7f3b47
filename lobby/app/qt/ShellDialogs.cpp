/*
 * Opens the main window's dialogs and message boxes, all sharing m_context for texts and font.
 * open() picks a dialog method, and each method builds its dialog on the stack and runs it through
 * run(). Only an accepted dialog hands its result to the session or dispatcher. run() and showBox
 * set the loop's dialog flag for as long as they are open and hide the tooltip first.
 */
#include "app/qt/ShellDialogs.h"

#include "app/config/LobbyConfig.h"
#include "app/dispatch/Dispatcher.h"
#include "app/dispatch/ShellLoop.h"
#include "app/qt/LoginDialog.h"
#include "app/qt/NewGameDialog.h"
#include "app/qt/QtText.h"
#include "app/qt/RoomDialogs.h"
#include "app/qt/ShellSkinHost.h"
#include "app/sessionhost/LobbySessionHost.h"

#include <QApplication>
#include <QMessageBox>

ShellDialogs::ShellDialogs(Parts parts, RegistryFactory registry)
    : m_parts(parts), m_registry(std::move(registry)) {
    // The lambda reads the configuration at each lookup, so every dialog sees the texts current
    // when it is built.
    m_context.text = [this](const std::string& key) { return m_parts.config.getText(key); };
    m_context.font = QApplication::font();
}

void ShellDialogs::open(DialogId dialog, int parameter) {
    // Checked here before any dialog is built; run() checks again for callers that come in
    // directly.
    if (m_parts.loop.dialogRunning())
        return;
    switch (dialog) {
    case DialogId::NewGame:
        newGame();
        break;
    case DialogId::NewChannel:
        newChannel();
        break;
    case DialogId::Password:
        password(parameter);
        break;
    case DialogId::PrivateMessage:
        privateMessage(parameter);
        break;
    case DialogId::Preferences:
        preferences();
        break;
    }
}

bool ShellDialogs::run(QDialog& dialog) {
    if (m_parts.loop.dialogRunning())
        return false;
    m_parts.loop.setDialogRunning(true);
    m_parts.skinHost.hideTooltip();
    // exec() blocks in a nested event loop; the flag is cleared only after the dialog has closed.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_parts.loop.setDialogRunning(false);
    return accepted;
}

void ShellDialogs::newGame() {
    NewGameDialog dialog(m_context, m_parts.session.playableGames(), m_parts.login.userName,
                         &m_parts.window);
    if (run(dialog))
        m_parts.session.hostGame(dialog.choice());
}

void ShellDialogs::newChannel() {
    NewChannelDialog dialog(m_context, m_parts.login.userName, &m_parts.window);
    if (run(dialog))
        m_parts.session.createChannel(dialog.name(), dialog.password());
}

void ShellDialogs::password(int room) {
    // The room may go while the dialog is open; the dialog asks whether it
    // is still there.
    PasswordDialog dialog(
        m_context, [this, room] { return m_parts.session.room(room).has_value(); },
        &m_parts.window);
    if (run(dialog))
        m_parts.dispatcher.enterWithPassword(room, dialog.password());
}

void ShellDialogs::privateMessage(int client) {
    // A client that is no longer known opens no dialog.
    const std::optional<ClientFacts> to = m_parts.session.client(client);
    if (!to)
        return;
    PrivateMessageDialog dialog(m_context, to->name, &m_parts.window);
    if (run(dialog))
        m_parts.session.sendPrivateMessage(client, dialog.message());
}

void ShellDialogs::preferences() {
    PreferencesDialog dialog(m_context, m_parts.config, m_registry, &m_parts.window);
    // The outcome is not used here; the dialog works on the configuration it was handed.
    run(dialog);
}

void ShellDialogs::showBox(const std::string& text, const std::string& title) {
    // Saves the flag so a box opened from inside a running dialog leaves it true afterwards:
    // dialog (true) → box (true) → back to true, not false.
    const bool nested = m_parts.loop.dialogRunning();
    m_parts.loop.setDialogRunning(true);
    m_parts.skinHost.hideTooltip();
    QMessageBox box(QMessageBox::NoIcon, qtText(title), qtText(text), QMessageBox::Ok, boxParent());
    box.setFont(m_context.font);
    box.exec();
    m_parts.loop.setDialogRunning(nested);
}

void ShellDialogs::showMessage(const std::string& textKey, const std::string& titleKey) {
    showBox(m_parts.config.getText(textKey), m_parts.config.getText(titleKey));
}

bool ShellDialogs::askYesNo(const std::string& textKey, const std::string& titleKey) {
    m_parts.skinHost.hideTooltip();
    QMessageBox box(QMessageBox::Question, qtText(m_parts.config.getText(titleKey)),
                    qtText(m_parts.config.getText(textKey)), QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    box.setFont(m_context.font);
    // True only when Yes was chosen; any other way of closing the box gives false.
    return box.exec() == QMessageBox::Yes;
}

QWidget* ShellDialogs::boxParent() const {
    // Before the main window is shown the box has no parent and stands as its own window.
    return m_parts.window.isVisible() ? &m_parts.window : nullptr;
}
