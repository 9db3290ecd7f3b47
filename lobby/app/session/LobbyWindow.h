#pragma once

#include "app/session/ChatKind.h"

#include <cstdint>
#include <string>

// The three lists of the lobby window.
enum class LobbyList {
    Players,  // "playerlist", rows keyed by client number
    Games,    // "gamelist", rows keyed by room number
    Channels, // "channellist", rows keyed by room number
};

// Everything the session logic and the game launch do to the lobby window.
// The skinned main window implements it; tests record the calls. All calls
// come on the main thread.
class LobbyWindow {
public:
    virtual ~LobbyWindow() = default;

    // The text of the texts file for `key` (a missing key gives the
    // "Invalid Entry in Texts.Inf [key]" text).
    virtual std::string text(const std::string& key) = 0;
    // Whether a player name is on the ignore list.
    virtual bool isIgnored(const std::string& name) = 0;

    // Lists. Colours are 0x00RRGGBB, -1 for the list's own text colour.
    // addItem adds a row (or replaces the row of that key) with its first cell.
    virtual void addItem(LobbyList list, int item, const std::string& text, std::int32_t color) = 0;
    virtual void setSubItem(LobbyList list, int item, int column, const std::string& text) = 0;
    virtual void setItemColor(LobbyList list, int item, std::int32_t color) = 0;
    virtual void removeItem(LobbyList list, int item) = 0;
    // Sorts the list again by its current sort column.
    virtual void resort(LobbyList list) = 0;
    // The list's colour of a colour slot (ColorSlot of skin/Element.h: text,
    // away, timeout, playing), or -1 when the skin names none.
    virtual std::int32_t listColor(LobbyList list, int slot) = 0;

    // The lobby chat pane. `kind` is a ChatKind; an empty sender shows the
    // text alone.
    virtual void addChatLine(const std::string& text, int kind, std::int32_t color,
                             const std::string& sender, std::int32_t senderColor) = 0;
    // The chat pane's colour of a colour slot (ColorSlot of skin/Element.h:
    // system, message, emote, private message), or -1 when the skin names none.
    virtual std::int32_t chatColor(int slot) = 0;
    // Empties the chat input line.
    virtual void clearInput() = 0;

    // Skin elements by name ("newgame", "leavegame", "startgame", ...).
    virtual void showElement(const std::string& name) = 0;
    virtual void hideElement(const std::string& name) = 0;
    // Plays the skin's sound of that name ("private_message").
    virtual void playSound(const std::string& name) = 0;
    // The game information display ("gameinfo"); an empty text clears it.
    virtual void showGameInfo(const std::string& text) = 0;

    // The main window.
    virtual void setTitle(const std::string& title) = 0;
    // Shows the window without activating it.
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void minimizeWindow() = 0;
    virtual void restoreWindow() = 0;
    // Game mode began (a game was launched) or ended: while on, the shell
    // runs no fixed steps.
    virtual void gameModeChanged(bool on) = 0;
    // A modal message box with an OK button.
    virtual void messageBox(const std::string& text, const std::string& title) = 0;
    // Asks the window to close (the close message, posted once).
    virtual void requestClose() = 0;
};
