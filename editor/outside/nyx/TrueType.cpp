/*
 * Finds a font file for a face name through fontconfig and wraps a FreeType face at one pixel
 * size, rendering glyphs on demand. GlyphOf loads each code point once, copies FreeType's bitmap
 * into an 8-bit coverage map (mono bitmaps become 0 or 255) and keeps it in m_glyphs. Measure and
 * Draw walk the text through ForEachCodePoint or ForEachGlyph and add the advances to a 64-bit
 * pen. The face owns its FT_Face and releases it when destroyed.
 */
#include "TrueType.h"

#include <algorithm>
#include <climits>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace nyx {

bool ResolveFont(const char* name, int32_t creation, TrueTypeFont& font) {
    if (!name || !*name)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    FcPatternAddInteger(pattern, FC_WEIGHT, (creation & 1) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (creation & 2) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects the configuration rules and the default properties to be filled in
    // before it matches.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The file string belongs to match, and assigning it to std::string copies it before
            // match is destroyed.
            font.file = reinterpret_cast<const char*>(file);
            font.index = index;
            found = true;
        }
        FcPatternDestroy(match);
    }
    return found;
}

std::unique_ptr<TrueTypeFace> TrueTypeFace::Create(FT_LibraryRec_* library,
                                                   const TrueTypeFont& font, int32_t width,
                                                   int32_t height, int32_t flags) {
    // Sizes outside 1..1024 pixels are refused before FreeType is touched.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, font.file.c_str(), font.index, &face) != 0)
        return nullptr;
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(width), static_cast<FT_UInt>(height)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<TrueTypeFace>(new TrueTypeFace(face, flags & 2));
}

TrueTypeFace::TrueTypeFace(FT_FaceRec_* face, bool antialiased)
    : m_face(face), m_antialiased(antialiased) {
    // Metrics are in 26.6 fixed point. The ascender is rounded up to whole pixels and the negative
    // descender is floored, so 10.5 gives 11 and -2.5 gives -3.
    m_ascender = static_cast<int32_t>((face->size->metrics.ascender + 63) >> 6);
    m_descender = static_cast<int32_t>(face->size->metrics.descender >> 6);
}

TrueTypeFace::~TrueTypeFace() {
    FT_Done_Face(m_face);
}

const Glyph& TrueTypeFace::GlyphOf(uint32_t codePoint) {
    auto found = m_glyphs.find(codePoint);
    if (found != m_glyphs.end())
        return found->second;
    // The entry is made before loading, so a code point FreeType cannot load stays an empty glyph
    // and is not retried.
    Glyph& glyph = m_glyphs[codePoint];
    FT_Int32 load = FT_LOAD_RENDER | (m_antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Char(m_face, codePoint, load) != 0)
        return glyph;
    FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    // Coverage rows are packed without padding, so the pitch equals the width whatever FreeType's
    // pitch is.
    glyph.pitch = glyph.width;
    // The advance is rounded to the nearest pixel: 608 (9.5 px) gives (608 + 32) >> 6 = 10.
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int32_t y = 0; y < glyph.height; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* out = &glyph.coverage[static_cast<size_t>(y) * glyph.width];
        for (int32_t x = 0; x < glyph.width; ++x) {
            // Mono bitmaps hold eight pixels per byte with the most significant bit first, and
            // each pixel becomes full or no coverage.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                out[x] = row[x];
        }
    }
    return glyph;
}

// Pen positions run in 64 bits: a text that starts near the end of the
// 32-bit range must not wrap round to the other side.
Box TrueTypeFace::Measure(const char16_t* text, int32_t x, int32_t y) {
    int64_t pen = x;
    ForEachCodePoint(text, [&](uint32_t c) { pen += GlyphOf(c).advance; });
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // The box runs from the ascender above the baseline to the descender below it; the right edge
    // is the pen after all advances, clamped into 32 bits.
    return Box{x, clamp(int64_t(y) - m_ascender), clamp(pen), clamp(int64_t(y) - m_descender)};
}

void TrueTypeFace::Draw(const Target& target, const Box& clip, const char16_t* text, int32_t x,
                        int32_t y, uint32_t colour) {
    ForEachGlyph(text, [&](const Glyph& glyph, int64_t pen) {
        // Glyphs without coverage, such as spaces or code points that failed to load, are skipped;
        // positions stay in 64 bits so x plus the pen cannot wrap.
        if (!glyph.coverage.empty())
            BlendCoverage(target, clip, glyph.coverage.data(), glyph.pitch, glyph.width,
                          glyph.height, x + pen + glyph.left, int64_t(y) - glyph.top, colour);
    });
}

} // namespace nyx
