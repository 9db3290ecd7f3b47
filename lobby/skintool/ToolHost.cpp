/*
 * On RecreatePage, rebuilds the page at the stored client size; other events are ignored.
 */
#include "ToolHost.h"

void ToolHost::dispatch(const ElementEvent& event) {
    if (event.kind == ElementEvent::RecreatePage)
        m_page.Create(nullptr, m_width, m_height, skin_names::kPageBits);
}
