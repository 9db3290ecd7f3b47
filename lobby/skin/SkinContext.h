#pragma once

#include "skin/DirtyRegion.h"
#include "skin/ElementEvent.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SkinHost;
class TextDrawer;

// What every element of one skin shares: the host, the text drawer for
// measuring, the event queue and what one hit-test pass collects.
class SkinContext {
public:
    explicit SkinContext(SkinHost& host) : m_host(host) {}

    SkinHost& host() { return m_host; }
    std::uint32_t tickCount();
    std::string text(const std::string& key);

    // Fonts made for an earlier drawer are made again: the generation tells.
    TextDrawer* drawer() const { return m_drawer; }
    unsigned drawerGeneration() const { return m_generation; }
    void setDrawer(TextDrawer* drawer);

    void queueEvent(const ElementEvent& event) { m_queue.push_back(event); }
    // Hands every queued event to the dispatcher, also those queued while
    // dispatching, and leaves the queue empty.
    void dispatchQueued();
    const std::vector<ElementEvent>& queued() const { return m_queue; }

    // What changed on the page since the last draw.
    void invalidate(const PageRect& rect) { m_dirty.add(rect); }
    DirtyRegion& dirty() { return m_dirty; }

    void setTooltip(const std::string& text) { m_tooltip = text; }
    const std::string& tooltip() const { return m_tooltip; }
    void setCursorKind(int kind) { m_cursorKind = kind; }
    int cursorKind() const { return m_cursorKind; }

    // The skin's folder: picture and sound names are relative to it.
    const std::string& folder() const { return m_folder; }
    void setFolder(const std::string& folder) { m_folder = folder; }
    // Effect name to sound file; a second entry of a name replaces the first.
    void setEffect(const std::string& name, const std::string& file) { m_effects[name] = file; }
    void clearEffects() { m_effects.clear(); }
    // Plays the named effect's sound; an unknown name plays nothing.
    void playEffect(const std::string& name);

private:
    SkinHost& m_host;
    TextDrawer* m_drawer = nullptr;
    unsigned m_generation = 0;
    std::vector<ElementEvent> m_queue;
    DirtyRegion m_dirty;
    std::string m_tooltip;
    int m_cursorKind = 0;
    std::string m_folder;
    std::map<std::string, std::string> m_effects;
};
