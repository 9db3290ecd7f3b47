#pragma once

#include "gfx/CNUVImage.h"
#include "gfx/TextDrawer.h"
#include "skin/Element.h"
#include "skin/SkinContext.h"
#include "skin/WindowRegion.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ChatPane;
class CNUVWinGPage;
class InfoPanel;
class InputLine;
class ScrollBar;
class SkinHost;
class SortedList;

// What the skin's default view sets for the program.
struct SkinSettings {
    std::string tooltipFont = "Arial";
    int tooltipFontSize = 12;
    std::uint32_t tooltipColorRef = 0x0000B8FF; // 0x00BBGGRR: red 255, green 184, blue 0
    std::string dialogFont = "Arial";
    int dialogFontSize = -1; // -1: the system's default GUI font
};

// The skin: the window's elements as a skin script declares them, their
// drawing, the hit test that feeds them the mouse, and the event queue
// that carries what they report to the shell.
class Skin {
public:
    explicit Skin(SkinHost& host);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Measuring texts (wrapping chat lines) needs a text drawer before the
    // first drawing; drawAll takes the page's own.
    void setTextDrawer(TextDrawer* drawer) { m_context.setDrawer(drawer); }

    // Loads "skins/<name>/<name>.skn".
    bool loadSkin(const std::string& name);
    // Loads a skin script by its path; its folder holds the pictures and sounds.
    bool loadSkinFile(const std::string& path);
    // Loads a skin script from its text, with pictures and sounds from `folder`.
    bool loadSkinScript(const std::string& text, const std::string& folder);
    // The six elements the lobby needs, with their list columns.
    bool requireElements();

    Element* findElement(const std::string& name) const;
    void showElement(const std::string& name);
    void hideElement(const std::string& name);
    void playEffect(const std::string& name) { m_context.playEffect(name); }
    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }

    // Typed look-ups: null when the element is missing or of another kind.
    ChatPane* chatPane(const std::string& name) const;
    SortedList* list(const std::string& name) const;
    InputLine* inputLine(const std::string& name) const;
    InfoPanel* infoPanel(const std::string& name) const;
    // setText on the element "gameinfo".
    void showGameInfo(const std::string& text);

    std::optional<FontDesc> defaultFont() const;
    std::unique_ptr<CNUVImage> defaultScrollPicture(int index) const;
    std::unique_ptr<CNUVImage> loadPicture(const std::string& file) const;

    bool hitTest(int x, int y, std::uint32_t buttons, int wheel);
    // Draws the whole window.
    void drawAll(CNUVWinGPage& page);
    // Draws only what changed since the last draw and answers where: the
    // rectangles the window has to show anew (none when nothing changed).
    // The page ends up as drawAll would leave it.
    std::vector<PageRect> drawChanged(CNUVWinGPage& page);
    void queueEvent(const ElementEvent& event) { m_context.queueEvent(event); }
    int cursorKind() const { return m_lastCursorKind; }

    const WindowRegion* windowRegion() const { return m_region ? &*m_region : nullptr; }
    const SkinSettings& settings() const { return m_settings; }
    const std::string& folder() const { return m_context.folder(); }
    SkinContext& context() { return m_context; }

private:
    struct Loader;
    friend struct Loader;

    void discard();
    void beginDraw(CNUVWinGPage& page);
    // The drawing order; with an area, only what reaches into it, as
    // `treeBounds` (each element's, in order) tells.
    void paintLayers(CNUVWinGPage& page, const PageRect* area,
                     std::span<const PageRect> treeBounds);
    void updateTooltip(int x, int y);

    SkinHost& m_host;
    SkinContext m_context;
    std::vector<std::unique_ptr<Element>> m_elements;
    Element* m_defaultView = nullptr;
    std::optional<WindowRegion> m_region;
    SkinSettings m_settings;
    bool m_tooltipCreated = false;
    bool m_regionApplied = false;
    // The page the last draw went to: another one, or one made anew, is
    // drawn whole.
    const CNUVWinGPage* m_drawnPage = nullptr;
    std::uint32_t m_drawnGeneration = 0;
    int m_lastCursorKind = 0;
    std::string m_shownTooltip;
    int m_tooltipWidth = -1, m_tooltipHeight = -1;
    bool m_tooltipVisible = false;
};
