#pragma once

#include "app/dispatch/SessionHost.h"
#include "app/dispatch/ShellHost.h"
#include "skin/ElementEvent.h"

#include <string>

// Turns what the skin's elements report into commands: buttons, list
// selections and double clicks, Enter in the chat line, the context menus
// of the three lists, and the page and cursor requests of the skin.
class Dispatcher {
public:
    Dispatcher(SessionHost& session, ShellHost& shell) : m_session(session), m_shell(shell) {}

    void dispatch(const ElementEvent& event);
    // A button's command; unknown names do nothing.
    void command(const std::string& name);
    // Enters a channel or game, asking for its password when it has one.
    void enterRoom(int room);
    // Enters a room with the password the player typed for it; nothing
    // while another change of room awaits the server's answer.
    void enterWithPassword(int room, const std::string& password);

    void playerMenu(int client);
    void channelMenu(int room);
    void gameMenu(int room);

    MenuModel playerMenuModel(int client) const;
    MenuModel channelMenuModel(int room) const;
    MenuModel gameMenuModel(int room) const;

private:
    void selection(const std::string& list, int item);
    void doubleClick(const std::string& list, int item);
    void rightClick(const std::string& list, int item);
    void enterGame(int room);
    void moveTo(int room, const std::string& password = "");
    void info(const char* textKey) { m_shell.showMessage(textKey, "MessageTitle"); }
    bool isOwnRoom(int room, bool lobby, bool game) const;

    SessionHost& m_session;
    ShellHost& m_shell;
};
