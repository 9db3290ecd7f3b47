#pragma once

#include "app/dispatch/ShellHost.h"
#include "app/qt/DialogKit.h"
#include "app/qt/PreferencesDialog.h"

#include <string>

class Dispatcher;
class LobbyConfig;
class LobbySessionHost;
class QDialog;
class QWidget;
class ShellLoop;
class ShellSkinHost;
struct LoginChoice;

// The main window's dialogs and message boxes. One dialog at a time; while
// one is open the logic steps pause (a step could ask a question of its
// own) and the tooltip is hidden (it would float above the dialog). What a
// dialog answers goes to the session's half of the shell.
class ShellDialogs {
public:
    // What the dialogs stand on; all of it outlives them.
    struct Parts {
        QWidget& window;
        ShellLoop& loop;
        ShellSkinHost& skinHost;
        LobbySessionHost& session;
        Dispatcher& dispatcher;
        LobbyConfig& config;
        // The name the new game and new channel dialogs offer.
        const LoginChoice& login;
    };

    ShellDialogs(Parts parts, RegistryFactory registry);

    // The texts and the font of every dialog, the login's too.
    DialogContext& context() { return m_context; }

    // Nothing while another dialog runs.
    void open(DialogId dialog, int parameter);
    // Runs a dialog of the main window: false without running it while
    // another runs.
    bool run(QDialog& dialog);
    // A message box with an OK button; logic steps pause while it is open,
    // also when it opens from within another dialog.
    void showBox(const std::string& text, const std::string& title);
    void showMessage(const std::string& textKey, const std::string& titleKey);
    bool askYesNo(const std::string& textKey, const std::string& titleKey);

private:
    void newGame();
    void newChannel();
    void password(int room);
    void privateMessage(int client);
    void preferences();
    // A box belongs to the main window only when it is on screen; before
    // the login it stands alone.
    QWidget* boxParent() const;

    Parts m_parts;
    RegistryFactory m_registry;
    DialogContext m_context;
};
