#pragma once

#include "app/dispatch/MenuModel.h"

#include <string>

// The dialogs the shell opens, by their resource numbers.
enum class DialogId : int {
    NewGame = 101,
    PrivateMessage = 107,
    Password = 108,
    NewChannel = 110,
    Preferences = 117,
};

// The window's half of what the dispatcher, the context menus and the logic
// step need (the session's half is SessionHost): dialogs, menus, the main
// window and its page. The program implements it over its main window;
// tests record what was asked.
class ShellHost {
public:
    virtual ~ShellHost() = default;

    // Connects again to the server of the last login; false on failure. The
    // window's, since a refused login asks the player again.
    virtual bool reconnect() = 0;

    virtual void openDialog(DialogId dialog, int parameter) = 0;
    virtual void showMessage(const std::string& textKey, const std::string& titleKey) = 0;
    virtual bool askYesNo(const std::string& textKey, const std::string& titleKey) = 0;
    // Shows the menu at the cursor and answers the chosen command, 0 for none.
    virtual int popupMenu(const MenuModel& menu) = 0;
    virtual void postClose() = 0;
    virtual void minimize() = 0;
    virtual void openHelp() = 0;
    virtual void sortList(const std::string& list, int column) = 0;
    virtual void recreatePage() = 0;
    // Sets the cursor that matches the skin's cursor kind.
    virtual void updateCursor() = 0;
    // The polled hit test of the logic step: the cursor where it is now.
    virtual void pollMouse() = 0;
};
