#include "skin/SkinFont.h"

#include "skin/SkinContext.h"

SkinFont& SkinFont::operator=(const SkinFont& other) {
    if (this != &other) {
        m_desc = other.m_desc;
        m_font.reset();
    }
    return *this;
}

FontDesc SkinFont::describe(const std::string& face, int size, bool underline) {
    FontDesc desc;
    if (!face.empty()) {
        desc.face = face;
        desc.height = size < 1 ? 16 : size;
    }
    desc.underline = underline;
    return desc;
}

const TextFont* SkinFont::get(SkinContext& context) {
    TextDrawer* drawer = context.drawer();
    if (!drawer)
        return nullptr;
    if (!m_font || m_generation != context.drawerGeneration()) {
        m_font = drawer->createFont(m_desc);
        m_generation = context.drawerGeneration();
    }
    return m_font.get();
}

int SkinFont::height(SkinContext& context) {
    const TextFont* font = get(context);
    return font ? font->height() : m_desc.height;
}

int SkinFont::textWidth(SkinContext& context, std::string_view text) {
    const TextFont* font = get(context);
    return font ? context.drawer()->textWidth(*font, text) : 0;
}

void SkinFont::draw(SkinContext& context, int x, int y, std::string_view text,
                    std::uint32_t colorRef) {
    const TextFont* font = get(context);
    if (font && !text.empty())
        context.drawer()->drawText(*font, x, y, text, colorRef);
}
