#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What a font is asked for: face name, pixel height, weight (400 normal,
// 700 bold), italic and underline.
struct FontDesc {
    std::string face = "Arial";
    int height = 16;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};

// A font made by a TextDrawer; only that drawer can use it.
class TextFont {
public:
    virtual ~TextFont() = default;
    // Line height in pixels (ascent plus descent).
    virtual int height() const = 0;
    virtual int ascent() const = 0;
};

struct TextSize {
    int width = 0;
    int height = 0;
};

// The page's text "device context": draws texts straight onto the page's
// pixels. Texts are bytes in the Windows-1252 code page. Colours are
// 0x00BBGGRR, as the skin hands them over: the lowest byte is red.
// Text is drawn with a transparent background, its cell's top-left corner
// at (x, y). Without a clip rectangle the text is clipped to the page only.
class TextDrawer {
public:
    virtual ~TextDrawer() = default;

    // Never null: an unknown face falls back to a similar font.
    virtual std::unique_ptr<TextFont> createFont(const FontDesc& desc) = 0;
    virtual TextSize textExtent(const TextFont& font, std::string_view text) = 0;
    virtual void drawText(const TextFont& font, int x, int y, std::string_view text,
                          std::uint32_t colorRef) = 0;
    // Inclusive rectangle; drawing outside it leaves the page untouched.
    virtual void setClip(int left, int top, int right, int bottom) = 0;
    virtual void resetClip() = 0;

    int textWidth(const TextFont& font, std::string_view text) {
        return textExtent(font, text).width;
    }
};
