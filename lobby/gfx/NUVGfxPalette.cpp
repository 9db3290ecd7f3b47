/*
 * Stores the palette's 768 bytes in one heap block, so moving a palette moves only a pointer.
 * Copies duplicate the block. Each accessor checks for the empty pointer that a moved-from palette
 * has before it indexes.
 */
#include "gfx/NUVGfxPalette.h"

#include "log/Log.h"

NUVGfxPalette::NUVGfxPalette() : m_entries(std::make_unique<Entries>()) {}

NUVGfxPalette::NUVGfxPalette(const NUVGfxPalette& other)
    : m_entries(other.m_entries ? std::make_unique<Entries>(*other.m_entries) : nullptr) {}

NUVGfxPalette& NUVGfxPalette::operator=(const NUVGfxPalette& other) {
    if (this != &other)
        m_entries = other.m_entries ? std::make_unique<Entries>(*other.m_entries) : nullptr;
    return *this;
}

bool NUVGfxPalette::SetColor(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue) {
    if (!m_entries) {
        LogLine("Fehler: NUVGfxPalette.SetColor Keine Palette da.");
        return false;
    }
    // Index 255 reaches bytes 765 to 767, the last of the 768, so any uint8_t index stays inside
    // the array.
    std::uint8_t* entry = m_entries->data() + index * 3;
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
    return true;
}

std::uint8_t NUVGfxPalette::GetRed(std::uint8_t index) const {
    if (!m_entries) {
        LogLine("Fehler: NUVGfxPalette.GetRed Keine Palette da.");
        return 0;
    }
    return (*m_entries)[index * 3];
}

std::uint8_t NUVGfxPalette::GetGreen(std::uint8_t index) const {
    if (!m_entries) {
        LogLine("Fehler: NUVGfxPalette.GetGreen Keine Palette da.");
        return 0;
    }
    return (*m_entries)[index * 3 + 1];
}

std::uint8_t NUVGfxPalette::GetBlue(std::uint8_t index) const {
    if (!m_entries) {
        LogLine("Fehler: NUVGfxPalette.GetBlue Keine Palette da.");
        return 0;
    }
    return (*m_entries)[index * 3 + 2];
}
