/*
 * Turns a skin's font keys into a description and makes the real font lazily from the context's
 * current drawer. The drawer generation is stored with the font, so a changed drawer makes the
 * next call remake it. Measuring, eliding and drawing all go through get, and degrade to zero
 * width or no drawing when there is no drawer.
 */
#include "skin/SkinFont.h"

#include "skin/SkinContext.h"

SkinFont& SkinFont::operator=(const SkinFont& other) {
    if (this != &other) {
        m_desc = other.m_desc;
        // The copy keeps only the description; its font is made anew on first use, as copying a
        // font object is not done.
        m_font.reset();
    }
    return *this;
}

namespace {

// Skins give font heights as the Windows font mapper takes them: a negative
// height asks for that character height and 0 for the face's default
// height. Our drawers take pixel heights; the default is the 16 of the
// fallback font.
int PixelHeight(int height) {
    // For example, -12 and 12 both give 12, and 0 gives 16.
    if (height == 0)
        return 16;
    return height < 0 ? -height : height;
}

} // namespace

FontDesc SkinFont::fromKeys(Keys kind, const std::string& face, std::optional<int> size) {
    FontDesc desc;
    switch (kind) {
    case Keys::Chat:
    case Keys::Button:
        if (!face.empty()) {
            desc.face = face;
            desc.height = PixelHeight(size.value_or(0));
        }
        break;
    case Keys::EditOrList:
        if (!face.empty())
            desc.face = face;
        if (size)
            desc.height = PixelHeight(*size);
        break;
    case Keys::Animation:
        if (!face.empty()) {
            desc.face = face;
            // A size of 0, a negative size or no size gives 16; here a negative size is not taken
            // as a character height.
            desc.height = size.value_or(0) < 1 ? 16 : *size;
        }
        break;
    }
    return desc;
}

const TextFont* SkinFont::get(SkinContext& context) {
    TextDrawer* drawer = context.drawer();
    if (!drawer)
        return nullptr;
    // A font made before the drawer last changed belongs to another drawer, so it is made again.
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

std::string SkinFont::elided(SkinContext& context, std::string_view text, int room) {
    if (textWidth(context, text) <= room)
        return std::string(text);
    static constexpr std::string_view kEllipsis = "\x85";
    // `left` can be negative when the room is narrower than the ellipsis; then no prefix passes
    // the test and `low` ends at 0.
    const int left = room - textWidth(context, kEllipsis);
    // The longest start that fits, by halving; widths grow with the length.
    std::size_t low = 0, high = text.size();
    while (low < high) {
        // Rounding up keeps `mid` above `low`, so each pass narrows the range. For a 10-character
        // text where 6 characters fit: low 0, high 10 → mid 5 fits, low 5 → mid 8 fails, high 7 →
        // mid 6 fits, low 6 → mid 7 fails, high 6.
        std::size_t mid = (low + high + 1) / 2;
        if (textWidth(context, text.substr(0, mid)) <= left)
            low = mid;
        else
            high = mid - 1;
    }
    // The kept start can end in blanks; they are trimmed so the ellipsis follows the last visible
    // character.
    while (low > 0 && text[low - 1] == ' ')
        --low;
    return std::string(text.substr(0, low)).append(kEllipsis);
}

void SkinFont::draw(SkinContext& context, int x, int y, std::string_view text,
                    std::uint32_t colorRef) {
    const TextFont* font = get(context);
    if (font && !text.empty())
        context.drawer()->drawText(*font, x, y, text, colorRef);
}
