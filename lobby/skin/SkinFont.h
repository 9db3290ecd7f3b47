#pragma once

#include "gfx/TextDrawer.h"

#include <memory>
#include <string>
#include <string_view>

class SkinContext;

// A font as the skin names it, made by the current text drawer when first
// needed and made again when the drawer changes. Without a drawer it
// measures nothing and its height is the asked pixel height.
class SkinFont {
public:
    SkinFont() = default;
    explicit SkinFont(const FontDesc& desc) : m_desc(desc) {}
    SkinFont(const SkinFont& other) : m_desc(other.m_desc) {}
    SkinFont& operator=(const SkinFont& other);

    // face and size as a skin gives them: no face means Arial 16, a size
    // below 1 means 16.
    static FontDesc describe(const std::string& face, int size, bool underline = false);

    const FontDesc& desc() const { return m_desc; }
    // The drawer's font, or null without a drawer.
    const TextFont* get(SkinContext& context);
    int height(SkinContext& context);
    int textWidth(SkinContext& context, std::string_view text);
    void draw(SkinContext& context, int x, int y, std::string_view text, std::uint32_t colorRef);

private:
    FontDesc m_desc;
    std::unique_ptr<TextFont> m_font;
    unsigned m_generation = 0;
};
