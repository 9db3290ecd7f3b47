/*
 * Stands in for both host interfaces at once, so one object can be passed as both of the
 * Dispatcher's and the ShellLoop's hosts. Queries answer straight from the public fields a test
 * sets. Actions append a text line to `calls` through `log`. Only `setJoinPending` changes a
 * field; `popupMenu` keeps the menu it was shown and returns `menuChoice`, while `askYesNo` and
 * `reconnect` log and return the preset answer.
 */
#pragma once

#include "app/dispatch/SessionHost.h"
#include "app/dispatch/ShellHost.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A session and window on paper: facts set by the test, every request
// written down as one line.
class FakeShellHost : public SessionHost, public ShellHost {
public:
    int own = 0;
    bool connected = true;
    std::map<int, ClientFacts> clients;
    std::map<int, RoomFacts> rooms;
    std::set<int> installed;
    bool running = false;
    std::set<std::string> ignored;
    bool pending = false;
    // The command number `popupMenu` returns; 0 stands for a menu closed without a choice.
    int menuChoice = 0;
    bool yesAnswer = true;
    bool reconnectWorks = false;
    MenuModel lastMenu;
    std::vector<std::string> calls;

    int ownClient() const override { return own; }
    // Unknown numbers such as 0 or 99 give nullopt, which the menu and double-click tests rely on.
    std::optional<ClientFacts> client(int number) const override {
        auto it = clients.find(number);
        return it == clients.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<RoomFacts> room(int number) const override {
        auto it = rooms.find(number);
        return it == rooms.end() ? std::nullopt : std::optional(it->second);
    }
    bool isConnected() const override { return connected; }
    bool gameInstalled(int type) const override { return installed.count(type) != 0; }
    bool anyGameInstalled() const override { return !installed.empty(); }
    bool gameRunning() const override { return running; }
    bool isIgnored(const std::string& name) const override { return ignored.count(name) != 0; }
    void addIgnored(const std::string& name) override { log("ignore " + name); }
    void removeIgnored(const std::string& name) override { log("unignore " + name); }
    bool joinPending() const override { return pending; }
    // Logs nothing: it only sets the flag, so every later `joinPending` sees the change as waiting
    // until a test resets it.
    void setJoinPending() override { pending = true; }
    void selectGame(int room, const std::string& password) override {
        log("select " + std::to_string(room) + " '" + password + "'");
    }
    void requestGameInfo(int room) override { log("info " + std::to_string(room)); }
    void clearGameInfo() override { log("clear info"); }
    void submitChatLine(const std::string& line) override { log("chat " + line); }
    void toggleSleep() override { log("sleep"); }
    bool reconnect() override {
        log("reconnect");
        return reconnectWorks;
    }
    void runQueuedGameCommands() override { log("game commands"); }
    // The dialog id is logged as its number, e.g. "dialog 108 31" for a room's password dialog.
    void openDialog(DialogId dialog, int parameter) override {
        log("dialog " + std::to_string(static_cast<int>(dialog)) + " " + std::to_string(parameter));
    }
    void showMessage(const std::string& textKey, const std::string& titleKey) override {
        log("box " + textKey + " " + titleKey);
    }
    // Only the text key is logged; the title key is dropped.
    bool askYesNo(const std::string& textKey, const std::string&) override {
        log("ask " + textKey);
        return yesAnswer;
    }
    int popupMenu(const MenuModel& menu) override {
        lastMenu = menu;
        return menuChoice;
    }
    void postClose() override { log("close"); }
    void minimize() override { log("minimize"); }
    void openHelp() override { log("help"); }
    void sortList(const std::string& list, int column) override {
        log("sort " + list + " " + std::to_string(column));
    }
    void recreatePage() override { log("page"); }
    void updateCursor() override { log("cursor"); }
    void pollMouse() override { log("poll"); }

    void log(const std::string& line) { calls.push_back(line); }
};
