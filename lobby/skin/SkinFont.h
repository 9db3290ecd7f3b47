#pragma once

#include "gfx/TextDrawer.h"

#include <memory>
#include <optional>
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

    // How an element kind reads its `font` and `fontsize` keys.
    enum class Keys {
        Chat,       // no face: Arial 16; a face with the size as given
        EditOrList, // face and size each on their own: Arial, 16
        Animation,  // no face: Arial 16; a size below 1 means 16
        Button,     // its own face with the size as given
    };
    // The font of those keys; an empty face or no size: the key is absent.
    static FontDesc fromKeys(Keys kind, const std::string& face, std::optional<int> size);

    const FontDesc& desc() const { return m_desc; }
    // The drawer's font, or null without a drawer.
    const TextFont* get(SkinContext& context);
    int height(SkinContext& context);
    int textWidth(SkinContext& context, std::string_view text);
    void draw(SkinContext& context, int x, int y, std::string_view text, std::uint32_t colorRef);
    // The text as it fits `room` pixels: whole when it fits, else its
    // longest start that fits with an ellipsis (the code page's 0x85) after
    // it, blanks before the ellipsis dropped; the ellipsis alone when not
    // even one character fits.
    std::string elided(SkinContext& context, std::string_view text, int room);

private:
    FontDesc m_desc;
    std::unique_ptr<TextFont> m_font;
    unsigned m_generation = 0;
};
