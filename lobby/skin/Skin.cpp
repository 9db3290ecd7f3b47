/*
 * Holds the loaded skin's top-level elements and drives them. It looks elements up by name with
 * type checks, checks that the required elements exist and sets up list columns. It also runs
 * mouse hit tests, manages the tooltip and paints. A hit test gives the input to every element,
 * reports cursor changes and dispatches queued events before and after. Drawing starts in
 * beginDraw, which applies the window region once, animates the elements and forces a full repaint
 * for a new page or generation. drawChanged then repaints only the dirty rectangles, each under
 * its own clip.
 */
#include "skin/Skin.h"

#include "gfx/CNUVWinGPage.h"
#include "gfx/PictureLoader.h"
#include "log/Log.h"
#include "skin/Button.h"
#include "skin/ChatPane.h"
#include "skin/InfoPanel.h"
#include "skin/InputLine.h"
#include "skin/PageClip.h"
#include "skin/ScrollBar.h"
#include "skin/SkinHost.h"
#include "skin/SkinNames.h"
#include "skin/SortedList.h"

namespace {
// Where the cursor is taken to be when it lies outside the window's shape.
constexpr int kOutside = -0x40000000;
} // namespace

Skin::Skin(SkinHost& host) : m_host(host), m_context(host) {}

Skin::~Skin() = default;

// Resets the skin to nothing loaded. Clearing m_regionApplied makes the next beginDraw apply the
// region anew, and marking everything dirty repaints the whole page.
void Skin::discard() {
    m_elements.clear();
    m_defaultView = nullptr;
    m_region.reset();
    m_regionApplied = false;
    m_settings = SkinSettings();
    m_context.clearEffects();
    m_drawnPage = nullptr;
    m_context.dirty().addAll();
}

// Only top-level elements are searched, and the first with the name wins.
Element* Skin::findElement(const std::string& name) const {
    for (const auto& element : m_elements)
        if (element->name() == name)
            return element.get();
    return nullptr;
}

// Showing and hiding look only at direct children of top-level elements, and they change every
// child with that name.
void Skin::showElement(const std::string& name) {
    for (const auto& element : m_elements)
        for (const auto& child : element->children())
            if (child->name() == name)
                child->setFlag(Element::Hidden, false);
}

void Skin::hideElement(const std::string& name) {
    for (const auto& element : m_elements)
        for (const auto& child : element->children())
            if (child->name() == name)
                child->setFlag(Element::Hidden, true);
}

ChatPane* Skin::chatPane(const std::string& name) const {
    Element* e = findElement(name);
    // The type is checked before the static_cast; an element of another type is treated as absent.
    bool chat = e && (e->type() == ElementType::LobbyChat || e->type() == ElementType::GameChat);
    return chat ? static_cast<ChatPane*>(e) : nullptr;
}

SortedList* Skin::list(const std::string& name) const {
    Element* e = findElement(name);
    return e && e->type() == ElementType::List ? static_cast<SortedList*>(e) : nullptr;
}

InputLine* Skin::inputLine(const std::string& name) const {
    Element* e = findElement(name);
    return e && e->type() == ElementType::Input ? static_cast<InputLine*>(e) : nullptr;
}

InfoPanel* Skin::infoPanel(const std::string& name) const {
    Element* e = findElement(name);
    return e && e->type() == ElementType::InfoPanel ? static_cast<InfoPanel*>(e) : nullptr;
}

void Skin::showGameInfo(const std::string& text) {
    if (InfoPanel* panel = infoPanel(skin_names::kGameInfo))
        panel->setText(text);
}

std::optional<FontDesc> Skin::defaultFont() const {
    if (!m_defaultView)
        return std::nullopt;
    // The default font is the one of the default view's "button" child, when that child is a
    // Button.
    Element* button = m_defaultView->findChild("button");
    if (!button || button->type() != ElementType::Button)
        return std::nullopt;
    return static_cast<Button*>(button)->font();
}

std::unique_ptr<CNUVImage> Skin::defaultScrollPicture(int index) const {
    if (!m_defaultView)
        return nullptr;
    Element* bar = m_defaultView->findChild("sb");
    if (!bar || bar->type() != ElementType::ScrollBar)
        return nullptr;
    // A template is not shown itself.
    bar->setFlag(Element::Hidden, true);
    const CNUVImage* picture = static_cast<ScrollBar*>(bar)->picture(index);
    // The caller gets its own copy; the template keeps its picture.
    return picture ? std::make_unique<CNUVImage>(*picture) : nullptr;
}

std::unique_ptr<CNUVImage> Skin::loadPicture(const std::string& file) const {
    // An empty file name gives no picture without asking the loader.
    if (file.empty())
        return nullptr;
    return ::loadPicture(m_context.folder(), file);
}

bool Skin::requireElements() {
    struct Need {
        const char* name;
        bool ok;
    } needs[] = {
        {skin_names::kChat, chatPane(skin_names::kChat) != nullptr},
        {skin_names::kInput, inputLine(skin_names::kInput) != nullptr},
        {skin_names::kGameList, list(skin_names::kGameList) != nullptr},
        {skin_names::kChannelList, list(skin_names::kChannelList) != nullptr},
        {skin_names::kPlayerList, list(skin_names::kPlayerList) != nullptr},
        {skin_names::kGameInfo, infoPanel(skin_names::kGameInfo) != nullptr},
    };
    // Only the first missing element is logged. Columns are added only when all required elements
    // are present.
    for (const Need& need : needs)
        if (!need.ok) {
            LogLine("Skin Error: missing <%s> element.", need.name);
            return false;
        }
    SortedList* games = list(skin_names::kGameList);
    SortedList* channels = list(skin_names::kChannelList);
    SortedList* players = list(skin_names::kPlayerList);
    // The first column takes two thirds of the list's width: 200 pixels on a list 300 wide.
    games->addColumn("Spielname", games->width() * 2 / 3, SortedList::AlignLeft);
    games->addColumn("Spieler", -1, SortedList::AlignRight);
    channels->addColumn("Kanal", channels->width() * 2 / 3, SortedList::AlignLeft);
    channels->addColumn("User", -1, SortedList::AlignRight);
    players->addColumn("Username", 80, SortedList::AlignLeft);
    players->addColumn("Kanal", -1, SortedList::AlignLeft);
    return true;
}

bool Skin::hitTest(int x, int y, std::uint32_t buttons, int wheel) {
    // Events queued before this call go out first, apart from those this input raises.
    m_context.dispatchQueued();
    m_context.setTooltip(std::string());
    // Tooltip and cursor start cleared each time; the element under the pointer sets them again in
    // mouse().
    m_context.setCursorKind(0);
    MouseInput input{x, y, buttons, wheel};
    if (m_region && !m_region->contains(x, y))
        input.x = input.y = kOutside;
    bool handled = false;
    // Every element sees the input, even after one has handled it, so the others can drop their
    // hover and press states.
    for (const auto& element : m_elements)
        if (element->mouse(input))
            handled = true;
    // A Cursor event is queued only when the kind changes.
    if (m_context.cursorKind() != m_lastCursorKind) {
        m_lastCursorKind = m_context.cursorKind();
        m_context.queueEvent({ElementEvent::Cursor, nullptr, 0});
    }
    m_context.dispatchQueued();
    updateTooltip(x, y);
    return handled;
}

void Skin::updateTooltip(int x, int y) {
    const std::string& text = m_context.tooltip();
    if (text.empty()) {
        if (m_tooltipVisible) {
            m_host.hideTooltip();
            m_tooltipVisible = false;
        }
        return;
    }
    if (text != m_shownTooltip) {
        m_host.setTooltipText(text);
        m_shownTooltip = text;
    }
    int sx = x, sy = y;
    m_host.clientToScreen(sx, sy);
    // The tooltip sits 10 pixels right of and 20 below the pointer, in screen coordinates.
    m_host.moveTooltip(sx + 10, sy + 20);
    int w = 0, h = 0;
    m_host.tooltipTextExtent(text, w, h);
    // The text gets 4 pixels of width and 2 of height as padding, and the window is resized only
    // when that size changes.
    if (w + 4 != m_tooltipWidth || h + 2 != m_tooltipHeight) {
        m_tooltipWidth = w + 4;
        m_tooltipHeight = h + 2;
        m_host.resizeTooltip(m_tooltipWidth, m_tooltipHeight);
    }
    if (!m_tooltipVisible) {
        m_host.showTooltip();
        m_tooltipVisible = true;
    }
}

void Skin::beginDraw(CNUVWinGPage& page) {
    m_context.setDrawer(page.GetDC());
    if (!m_regionApplied) {
        m_host.applyRegion(windowRegion());
        m_regionApplied = true;
    }
    // Every element is animated with the same tick count.
    const std::uint32_t now = m_context.tickCount();
    for (const auto& element : m_elements)
        element->animate(now);
    // On another page, or a page of a new generation, nothing drawn before can be relied on, so
    // everything is repainted.
    if (&page != m_drawnPage || page.GetGeneration() != m_drawnGeneration)
        m_context.dirty().addAll();
    m_drawnPage = &page;
    m_drawnGeneration = page.GetGeneration();
}

void Skin::paintLayers(CNUVWinGPage& page, const PageRect* area,
                       std::span<const PageRect> treeBounds) {
    // With no area every element counts. Wallpaper is tested against the element's rectangle and
    // painting against its precomputed tree bounds.
    auto reaches = [&](std::size_t i, bool wallpaper) {
        return !area || (wallpaper ? m_elements[i]->rect() : treeBounds[i]).intersects(*area);
    };
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        Element& element = *m_elements[i];
        // Three passes in order: wallpapers except the chat panes, then info panels, then all
        // other elements, so info panels lie beneath the rest.
        if (element.type() != ElementType::LobbyChat && element.type() != ElementType::GameChat &&
            element.wallpaper() && reaches(i, true))
            element.paintWallpaper(page);
    }
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i]->type() == ElementType::InfoPanel && !m_elements[i]->hidden() &&
            reaches(i, false))
            m_elements[i]->paint(page);
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i]->type() != ElementType::InfoPanel && !m_elements[i]->hidden() &&
            reaches(i, false))
            m_elements[i]->paint(page);
}

void Skin::drawAll(CNUVWinGPage& page) {
    beginDraw(page);
    // The dirty rectangles are dropped because this draw covers the whole page.
    m_context.dirty().take({});
    paintLayers(page, nullptr, {});
}

std::vector<PageRect> Skin::drawChanged(CNUVWinGPage& page) {
    beginDraw(page);
    const PageRect whole{0, 0, page.GetWidth() - 1, page.GetHeight() - 1};
    if (m_context.dirty().all()) {
        m_context.dirty().take({});
        paintLayers(page, nullptr, {});
        // After a full repaint, the whole page is the changed area.
        return {whole};
    }
    std::vector<PageRect> changed = m_context.dirty().take(whole);
    if (changed.empty())
        return changed;
    // Each element's bounds once per draw, not once per rectangle and layer:
    // a button's bounds measure its caption.
    std::vector<PageRect> bounds;
    bounds.reserve(m_elements.size());
    // Hidden elements get an empty rectangle.
    for (const auto& element : m_elements)
        bounds.push_back(element->hidden() ? PageRect{} : element->treeBounds());
    for (const PageRect& rect : changed) {
        // Each dirty rectangle is painted under its own clip, so layers drawn for it change no
        // pixels outside it. The rectangles are returned to the caller.
        PageClip clip(page, rect.left, rect.top, rect.right, rect.bottom);
        if (!clip.empty())
            paintLayers(page, &rect, bounds);
    }
    return changed;
}
