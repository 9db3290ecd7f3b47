/*
 * Carries out the session's window requests on the shell. List requests go to the skin's sorted
 * lists found by name, chat to the chat pane, and window state to the main window. Boxes go to the
 * shell's dialogs. When the skin lacks a list, pane or input line, setters do nothing and colour
 * queries give -1.
 */
#include "app/qt/SessionWindow.h"

#include "app/qt/LobbyShell.h"
#include "app/qt/QtText.h"
#include "skin/ChatPane.h"
#include "skin/InputLine.h"
#include "skin/SkinNames.h"
#include "skin/SortedList.h"

namespace {

// Maps each list to its element name in the skin; a value outside the three cases gives an empty
// name.
const char* listName(LobbyList list) {
    switch (list) {
    case LobbyList::Players:
        return skin_names::kPlayerList;
    case LobbyList::Games:
        return skin_names::kGameList;
    case LobbyList::Channels:
        return skin_names::kChannelList;
    }
    return "";
}

} // namespace

SortedList* SessionWindow::list(LobbyList list) const {
    return m_shell.skin().list(listName(list));
}

std::string SessionWindow::text(const std::string& key) {
    return m_shell.config().getText(key);
}

bool SessionWindow::isIgnored(const std::string& name) {
    return m_shell.config().isIgnored(name);
}

void SessionWindow::addItem(LobbyList which, int item, const std::string& text,
                            std::int32_t color) {
    // A skin without this list drops the row silently; the same holds for the setters below.
    if (SortedList* l = list(which))
        l->setItem(item, text, color);
}

void SessionWindow::setSubItem(LobbyList which, int item, int column, const std::string& text) {
    if (SortedList* l = list(which))
        l->setSubItem(item, column, text);
}

void SessionWindow::setItemColor(LobbyList which, int item, std::int32_t color) {
    if (SortedList* l = list(which))
        l->setItemColor(item, color);
}

void SessionWindow::removeItem(LobbyList which, int item) {
    if (SortedList* l = list(which))
        l->removeItem(item);
}

// The skin's lists keep their order as rows change.
void SessionWindow::resort(LobbyList) {}

std::int32_t SessionWindow::listColor(LobbyList which, int slot) {
    const SortedList* l = list(which);
    // -1 stands for no colour when the skin has no such list.
    return l ? l->color(slot) : -1;
}

void SessionWindow::addChatLine(const std::string& text, int kind, std::int32_t color,
                                const std::string& sender, std::int32_t senderColor) {
    // A server message before the own client is in: the reason of a refusal.
    if (sender.empty() && kind == kChatPublic)
        m_shell.serverLine(text);
    if (ChatPane* chat = m_shell.skin().chatPane(skin_names::kChat))
        chat->addLine(text, kind, color, 0, sender, senderColor);
}

std::int32_t SessionWindow::chatColor(int slot) {
    const ChatPane* chat = m_shell.skin().chatPane(skin_names::kChat);
    return chat ? chat->color(slot) : -1;
}

void SessionWindow::clearInput() {
    if (InputLine* input = m_shell.skin().inputLine(skin_names::kInput))
        input->clear();
}

void SessionWindow::showElement(const std::string& name) {
    m_shell.skin().showElement(name);
}

void SessionWindow::hideElement(const std::string& name) {
    m_shell.skin().hideElement(name);
}

void SessionWindow::playSound(const std::string& name) {
    m_shell.skin().playEffect(name);
}

void SessionWindow::showGameInfo(const std::string& text) {
    m_shell.skin().showGameInfo(text);
}

void SessionWindow::setTitle(const std::string& title) {
    m_shell.window().setWindowTitle(qtText(title));
}

void SessionWindow::showWindow() {
    // show() alone would leave a minimized window minimized; showNormal restores it.
    if (m_shell.window().isMinimized())
        m_shell.window().showNormal();
    else
        m_shell.window().show();
}

void SessionWindow::hideWindow() {
    m_shell.window().hide();
}

void SessionWindow::minimizeWindow() {
    m_shell.window().showMinimized();
}

void SessionWindow::restoreWindow() {
    m_shell.window().showNormal();
}

void SessionWindow::gameModeChanged(bool on) {
    m_shell.gameModeChanged(on);
}

void SessionWindow::messageBox(const std::string& text, const std::string& title) {
    m_shell.dialogs().showBox(text, title);
}

void SessionWindow::requestClose() {
    // Closing goes through the shell loop's forced close, not through the window.
    m_shell.loop().forceClose();
}
