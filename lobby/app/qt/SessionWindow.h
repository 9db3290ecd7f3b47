/*
 * Declares SessionWindow, the LobbyWindow the session talks to. It holds only a reference to the
 * LobbyShell and reaches the skin, configuration, main window, dialogs and loop through it for
 * every call. The private list() resolves a LobbyList to the skin's SortedList, or null when the
 * skin has none.
 */
#pragma once

#include "app/session/LobbyWindow.h"

class LobbyShell;
class SortedList;

// The session's view of the lobby window: its lists, chat pane and
// elements in the skin, and the main window itself.
class SessionWindow : public LobbyWindow {
public:
    // Only the reference is kept, so the shell must outlive this window.
    explicit SessionWindow(LobbyShell& shell) : m_shell(shell) {}

    std::string text(const std::string& key) override;
    bool isIgnored(const std::string& name) override;
    void addItem(LobbyList list, int item, const std::string& text, std::int32_t color) override;
    void setSubItem(LobbyList list, int item, int column, const std::string& text) override;
    void setItemColor(LobbyList list, int item, std::int32_t color) override;
    void removeItem(LobbyList list, int item) override;
    void resort(LobbyList list) override;
    std::int32_t listColor(LobbyList list, int slot) override;
    void addChatLine(const std::string& text, int kind, std::int32_t color,
                     const std::string& sender, std::int32_t senderColor) override;
    std::int32_t chatColor(int slot) override;
    void clearInput() override;
    void showElement(const std::string& name) override;
    void hideElement(const std::string& name) override;
    void playSound(const std::string& name) override;
    void showGameInfo(const std::string& text) override;
    void setTitle(const std::string& title) override;
    void showWindow() override;
    void hideWindow() override;
    void minimizeWindow() override;
    void restoreWindow() override;
    void gameModeChanged(bool on) override;
    void messageBox(const std::string& text, const std::string& title) override;
    void requestClose() override;

private:
    // Null when the loaded skin has no element of that list's name.
    SortedList* list(LobbyList list) const;

    LobbyShell& m_shell;
};
