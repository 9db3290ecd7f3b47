/*
 * Stands in for a lobby window in tests: each override either stores what a real window would show
 * in a public field, or answers from a field the test fills beforehand (texts, ignored,
 * listColors). Only some overrides also append a line to `calls`. Order checks therefore see list
 * adds and removals, resorts, game info, window state changes, message boxes and close requests,
 * but not sub-items, colours, chat or sounds. The helpers row, cell and hasChat read the stored
 * state back without changing it.
 */
#pragma once

#include "app/session/LobbyWindow.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The window side for tests: keeps what a real window would show (list rows,
// chat lines, hidden elements, title, message boxes) so tests can look at
// the result, and every call in order in `calls`.
class RecordingLobbyWindow : public LobbyWindow {
public:
    // One list row: cells[0] is the text from addItem and later columns come from setSubItem;
    // color is the last value given by addItem or setItemColor.
    struct Row {
        std::vector<std::string> cells;
        std::int32_t color = -1;
    };
    struct ChatLine {
        std::string text;
        int kind = 0;
        std::int32_t color = 0;
        std::string sender;
        std::int32_t senderColor = 0;
    };
    struct Box {
        std::string text;
        std::string title;
    };

    // Texts by key; a key without a text answers the key itself.
    std::map<std::string, std::string> texts;
    std::set<std::string> ignored;
    // List colours by list and slot; none set answers -1.
    std::map<std::pair<LobbyList, int>, std::int32_t> listColors;

    // Rows keyed by list, then by item number; a list gets an entry once any list call has named
    // it, even if it holds no rows.
    std::map<LobbyList, std::map<int, Row>> lists;
    std::vector<ChatLine> chat;
    std::set<std::string> hidden;
    std::set<std::string> shown;
    std::vector<std::string> sounds;
    std::string gameInfo;
    std::string title;
    std::vector<Box> boxes;
    // Lines read like "addItem players 3 alice": method, list name from Name, item number, then
    // the text.
    std::vector<std::string> calls;
    int closeRequests = 0;
    int inputCleared = 0;
    bool visible = true;
    bool minimized = false;
    bool gameMode = false;

    std::string text(const std::string& key) override {
        auto it = texts.find(key);
        return it != texts.end() ? it->second : key;
    }
    bool isIgnored(const std::string& name) override { return ignored.count(name) != 0; }

    // Replaces any row already at this item, so its earlier sub-items are lost; the call line
    // holds only the first cell.
    void addItem(LobbyList list, int item, const std::string& text, std::int32_t color) override {
        lists[list][item] = Row{{text}, color};
        calls.push_back("addItem " + Name(list) + " " + std::to_string(item) + " " + text);
    }
    // A column past the end grows the row and fills the gap with empty strings: a row with only
    // cell 0, given column 2, becomes three cells with cell 1 empty. A missing row takes nothing.
    void setSubItem(LobbyList list, int item, int column, const std::string& text) override {
        auto row = lists[list].find(item);
        if (row == lists[list].end())
            return;
        if (row->second.cells.size() <= static_cast<std::size_t>(column))
            row->second.cells.resize(column + 1);
        row->second.cells[column] = text;
    }
    void setItemColor(LobbyList list, int item, std::int32_t color) override {
        auto row = lists[list].find(item);
        if (row != lists[list].end())
            row->second.color = color;
    }
    // Logged even when the item was not there.
    void removeItem(LobbyList list, int item) override {
        lists[list].erase(item);
        calls.push_back("removeItem " + Name(list) + " " + std::to_string(item));
    }
    // Rows stay in item-number order in the map; only the request is recorded.
    void resort(LobbyList list) override { calls.push_back("resort " + Name(list)); }
    std::int32_t listColor(LobbyList list, int slot) override {
        auto it = listColors.find({list, slot});
        return it != listColors.end() ? it->second : -1;
    }

    void addChatLine(const std::string& text, int kind, std::int32_t color,
                     const std::string& sender, std::int32_t senderColor) override {
        chat.push_back({text, kind, color, sender, senderColor});
    }
    // The slot number itself, so tests see which slot was asked for.
    std::int32_t chatColor(int slot) override { return slot; }
    void clearInput() override { ++inputCleared; }

    // showElement and hideElement keep shown and hidden apart, so each name sits in at most one; a
    // name never touched is in neither.
    void showElement(const std::string& name) override {
        hidden.erase(name);
        shown.insert(name);
    }
    void hideElement(const std::string& name) override {
        shown.erase(name);
        hidden.insert(name);
    }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    void showGameInfo(const std::string& text) override {
        gameInfo = text;
        calls.push_back("showGameInfo " + text);
    }

    void setTitle(const std::string& text) override { title = text; }
    // Showing also ends minimized, while hideWindow leaves minimized as it was.
    void showWindow() override {
        visible = true;
        minimized = false;
        calls.push_back("showWindow");
    }
    void hideWindow() override {
        visible = false;
        calls.push_back("hideWindow");
    }
    void minimizeWindow() override {
        minimized = true;
        calls.push_back("minimizeWindow");
    }
    void restoreWindow() override {
        minimized = false;
        visible = true;
        calls.push_back("restoreWindow");
    }
    void gameModeChanged(bool on) override { gameMode = on; }
    void messageBox(const std::string& text, const std::string& boxTitle) override {
        boxes.push_back({text, boxTitle});
        calls.push_back("messageBox " + text);
    }
    void requestClose() override {
        ++closeRequests;
        calls.push_back("requestClose");
    }

    // Test helpers.
    const Row* row(LobbyList list, int item) const {
        auto l = lists.find(list);
        if (l == lists.end())
            return nullptr;
        auto r = l->second.find(item);
        return r == l->second.end() ? nullptr : &r->second;
    }
    std::string cell(LobbyList list, int item, int column) const {
        const Row* r = row(list, item);
        // An empty string both for a missing row and for a column the row never got.
        return r && r->cells.size() > static_cast<std::size_t>(column) ? r->cells[column] : "";
    }
    // Compares the whole text of each line only; sender and colours play no part.
    bool hasChat(const std::string& text) const {
        for (const ChatLine& line : chat)
            if (line.text == text)
                return true;
        return false;
    }

    static std::string Name(LobbyList list) {
        switch (list) {
        case LobbyList::Players:
            return "players";
        case LobbyList::Games:
            return "games";
        case LobbyList::Channels:
            return "channels";
        }
        // Reached only for a value outside the three named lists.
        return "?";
    }
};
