#pragma once

#include "Raster.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace nyx {

// A TrueType font: the file a face name resolves to. The creation
// parameter picks the style: bit 0 bold, bit 1 italic.
struct TrueTypeFont {
    std::string file;
    int32_t index = 0;
};

// One rendered glyph: its coverage map and where it sits on the pen.
struct Glyph {
    int32_t left = 0, top = 0, width = 0, height = 0, pitch = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

// A face: a font at one pixel size. Flag bit 1 (value 2) asks for
// anti-aliased glyphs, otherwise they are rendered in two levels.
class TrueTypeFace {
public:
    static std::unique_ptr<TrueTypeFace> Create(FT_LibraryRec_* library, const TrueTypeFont& font,
                                                int32_t width, int32_t height, int32_t flags);
    ~TrueTypeFace();
    TrueTypeFace(const TrueTypeFace&) = delete;
    TrueTypeFace& operator=(const TrueTypeFace&) = delete;

    // The extent of a text whose baseline starts at (x, y).
    Box Measure(const char16_t* text, int32_t x, int32_t y);
    // Draws the text in one colour, clipped to clip.
    void Draw(const Target& target, const Box& clip, const char16_t* text, int32_t x, int32_t y,
              uint32_t colour);

    // Every glyph of the text with the pen position it starts at, the pen
    // starting at 0.
    template <typename Visit> void ForEachGlyph(const char16_t* text, Visit visit);

private:
    TrueTypeFace(FT_FaceRec_* face, bool antialiased);
    const Glyph& GlyphOf(uint32_t codePoint);

    FT_FaceRec_* m_face;
    bool m_antialiased;
    int32_t m_ascender = 0, m_descender = 0;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
};

// Resolves a face name through fontconfig ("Arial" finds a metric-compatible
// font); false when nothing usable is installed.
bool ResolveFont(const char* name, int32_t creation, TrueTypeFont& font);

// Walks a zero-terminated UTF-16 text as code points (unpaired surrogates
// become U+FFFD).
template <typename Visit> void ForEachCodePoint(const char16_t* text, Visit visit) {
    for (const char16_t* p = text; *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        visit(c);
    }
}

template <typename Visit> void TrueTypeFace::ForEachGlyph(const char16_t* text, Visit visit) {
    int64_t pen = 0;
    ForEachCodePoint(text, [&](uint32_t c) {
        const Glyph& glyph = GlyphOf(c);
        visit(glyph, pen);
        pen += glyph.advance;
    });
}

} // namespace nyx
