#pragma once

#include "gfx/PageRect.h"
#include "skin/MouseInput.h"
#include "skin/Wallpaper.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CNUVWinGPage;
class SkinContext;

// Kind numbers: the top-level kinds carry the numbers the dispatcher and the
// drawing order know; the child kinds come after them.
enum class ElementType : int {
    View = 0,
    LobbyChat = 1,
    GameChat = 2,
    PlayerList = 3,
    GameList = 4,
    Input = 5,
    List = 6,
    InfoPanel = 7,
    Button = 100,
    Picture = 101,
    ScrollBar = 102,
};

// Colour slots of the elements' colour maps.
namespace ColorSlot {
inline constexpr int Text = 0;
inline constexpr int SelectedBack = 1; // list: background of the selected row
inline constexpr int HoverBack = 2;    // list: row under the mouse; chat: selection
inline constexpr int HighlightText = 4;
inline constexpr int Face = 10;
inline constexpr int FaceOver = 11;
inline constexpr int FacePressed = 12;
inline constexpr int CaptionOver = 13;
inline constexpr int CaptionPressed = 14;
inline constexpr int System = 15;
inline constexpr int Message = 16;
inline constexpr int Emote = 17;
inline constexpr int PrivateMessage = 18;
inline constexpr int Away = 19;
inline constexpr int Timeout = 20;
inline constexpr int Playing = 21;
} // namespace ColorSlot

// One self-drawn element of the skin: a top-level element (relative to the
// client area) or a child of one (relative to its parent).
class Element {
public:
    static constexpr std::uint32_t MouseOver = 0x0001;
    static constexpr std::uint32_t Pressed = 0x0002;
    static constexpr std::uint32_t Reversed = 0x1000; // scroll bars; list columns: descending
    static constexpr std::uint32_t Hidden = 0x2000;
    static constexpr std::uint32_t AlignRight = 0x4000;
    static constexpr std::uint32_t AlignBottom = 0x8000;

    Element(SkinContext& context, ElementType type) : m_context(context), m_type(type) {}
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Paints the element's own kind and then its children.
    virtual void paint(CNUVWinGPage& page);
    // Everything paint draws of the element's own kind (children aside), on
    // the page: the rectangle, and whatever a kind draws beyond it.
    virtual PageRect paintBounds();
    // The own bounds and those of all children.
    PageRect treeBounds();
    // Time moves on: an element whose picture depends on the time marks
    // itself changed when it does.
    virtual void animate(std::uint32_t now);
    // Marks what the element shows as changed: the next draw repaints it.
    void invalidate();
    virtual void setSize(int width, int height);
    // Children: whether they handled the input. Top-level elements: their
    // kind's handling, which ends with their children.
    virtual bool mouse(const MouseInput& input);

    ElementType type() const { return m_type; }
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    int x() const { return m_x; }
    int y() const { return m_y; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void moveTo(int x, int y);
    // Position on the page: the parent's plus the own, or measured from the
    // parent's right or bottom edge when so aligned.
    int absX() const;
    int absY() const;
    bool contains(int x, int y) const;
    // The element's rectangle on the page.
    PageRect rect() const {
        const int left = absX(), top = absY();
        return {left, top, left + m_width - 1, top + m_height - 1};
    }

    std::uint32_t flags() const { return m_flags; }
    bool hasFlag(std::uint32_t flag) const { return (m_flags & flag) != 0; }
    void setFlag(std::uint32_t flag, bool on);
    bool hidden() const { return hasFlag(Hidden); }

    Element* parent() const { return m_parent; }
    Element& addChild(std::unique_ptr<Element> child);
    const std::vector<std::unique_ptr<Element>>& children() const { return m_children; }
    Element* findChild(const std::string& name) const;

    // The skin's colour for a slot (0x00RRGGBB), or -1 when it names none.
    std::int32_t color(int slot) const;
    std::int32_t colorOr(int slot, std::int32_t fallback) const;
    void setColor(int slot, std::int32_t rgb) { m_colors[slot] = rgb; }

    Wallpaper* wallpaper() { return m_wallpaper ? &*m_wallpaper : nullptr; }
    void setWallpaper(Wallpaper wallpaper) { m_wallpaper = std::move(wallpaper); }
    void paintWallpaper(CNUVWinGPage& page);

    const std::string& hottip() const { return m_hottip; }
    void setHottip(const std::string& text) { m_hottip = text; }

protected:
    // The children in script order, hidden ones skipped.
    void paintChildren(CNUVWinGPage& page);
    bool mouseChildren(const MouseInput& input);
    SkinContext& context() const { return m_context; }

private:
    SkinContext& m_context;
    ElementType m_type;
    std::string m_name;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    std::uint32_t m_flags = 0;
    Element* m_parent = nullptr;
    std::vector<std::unique_ptr<Element>> m_children;
    std::map<int, std::int32_t> m_colors;
    std::optional<Wallpaper> m_wallpaper;
    std::string m_hottip;
};

// How far the ink of a text may reach past its cell (overhangs, the
// antialiased edge): elements that draw unclipped text count it into their
// bounds.
inline constexpr int kInkMargin = 3;

inline PageRect inflated(const PageRect& rect, int by) {
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// A text colour as the text drawer takes it: the value is handed over
// unchanged, so its lowest byte is read as red.
inline std::uint32_t textColorRef(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}
