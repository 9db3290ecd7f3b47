#pragma once

#include "skin/Element.h"
#include "skin/SkinFont.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CNUVImage;
class ScrollBar;

// A chat pane (lobby chat with its scroll lock button, or game chat):
// wrapped display lines, newest at the bottom, with a character selection.
class ChatPane : public Element {
public:
    // The lock button's pictures: lock, under the mouse, pressed; then the
    // same three for unlock.
    static constexpr int kLockPictures = 6;
    static constexpr int kDefaultLines = 100;

    struct Line {
        std::string prefix; // the part that belongs to the sender
        std::string text;
        int kind = 0;
        std::int32_t color = 0;
        std::int32_t senderColor = -1;
        std::uint32_t flags = 0;
        std::string full() const { return prefix + text; }
    };
    // A character position: the line counted from the newest (0) and the
    // character within its display line.
    struct Position {
        int line = 0;
        int column = 0;
    };

    ChatPane(SkinContext& context, ElementType type) : Element(context, type) {}

    void paint(CNUVWinGPage& page) override;
    bool mouse(const MouseInput& input) override;
    PageRect paintBounds() override;

    // Adds one entry, wrapped into display lines; returns how many were added.
    // With a sender the text reads "sender: text"; the sender part is drawn
    // in senderColor (or the line colour when that is -1).
    int addLine(const std::string& text, int kind, std::int32_t color, std::uint32_t flags,
                const std::string& sender, std::int32_t senderColor);
    std::string selectedText() const;
    void clear();

    void setMaxLines(int lines) { m_maxLines = lines > 0 ? lines : kDefaultLines; }
    void setFont(const FontDesc& desc) { m_font = SkinFont(desc); }
    const FontDesc& font() const { return m_font.desc(); }
    void setScrollBar(ScrollBar* bar) { m_bar = bar; }
    ScrollBar* scrollBar() const { return m_bar; }
    void setLockPicture(int index, std::unique_ptr<CNUVImage> picture);

    bool scrollLock() const { return m_scrollLock; }
    void setScrollLock(bool on);
    int lineHeight();
    int visibleLines();
    // The newest line shown at the bottom, counted from the newest (0).
    int bottomLine() const;
    const std::deque<Line>& lines() const { return m_lines; }
    bool hasSelection() const { return m_hasSelection; }

private:
    bool isLobbyChat() const { return type() == ElementType::LobbyChat; }
    void wrap(const std::string& full, std::size_t prefixLength, std::vector<Line>& out,
              const Line& style);
    void showBottomLine(int line);
    bool lockButtonRect(int& left, int& top, int& right, int& bottom) const;
    CNUVImage* lockPicture() const;
    bool mouseLock(const MouseInput& input);
    void setLockState(bool over, bool pressed);
    void mouseSelect(const MouseInput& input);
    bool positionAt(int x, int y, Position& at);
    void paintLine(CNUVWinGPage& page, int index, int x, int y);

    std::deque<Line> m_lines; // newest first
    int m_maxLines = kDefaultLines;
    SkinFont m_font;
    ScrollBar* m_bar = nullptr;
    std::array<std::unique_ptr<CNUVImage>, kLockPictures> m_lockPictures;
    bool m_scrollLock = false;
    bool m_lockOver = false;
    bool m_lockPressed = false;
    bool m_selecting = false;
    bool m_hasSelection = false;
    Position m_anchor, m_end;
};
