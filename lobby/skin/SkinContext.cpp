/*
 * Holds what one skin's elements share and forwards the host's clock and text table. It tracks the
 * text drawer by generation, drains the event queue into the host's dispatcher and turns effect
 * names into sound paths under the skin folder.
 */
#include "skin/SkinContext.h"

#include "skin/SkinHost.h"

std::uint32_t SkinContext::tickCount() {
    return m_host.tickCount();
}

std::string SkinContext::text(const std::string& key) {
    return m_host.text(key);
}

void SkinContext::setDrawer(TextDrawer* drawer) {
    // The generation only moves on a real change, so fonts made for the same drawer stay valid
    // when it is set again.
    if (drawer != m_drawer) {
        m_drawer = drawer;
        ++m_generation;
    }
}

void SkinContext::dispatchQueued() {
    // Dispatching can queue new events into the emptied member queue; the outer loop runs again
    // until a pass queues nothing.
    while (!m_queue.empty()) {
        std::vector<ElementEvent> events;
        events.swap(m_queue);
        for (const ElementEvent& event : events)
            m_host.dispatch(event);
    }
}

void SkinContext::playEffect(const std::string& name) {
    auto it = m_effects.find(name);
    if (it == m_effects.end() || it->second.empty())
        return;
    // Skins written for Windows separate folders with backslashes.
    std::string file = it->second;
    for (char& c : file)
        if (c == '\\')
            c = '/';
    // With no folder set, the file name is passed as it stands.
    m_host.playSound(m_folder.empty() ? file : m_folder + "/" + file);
}
