/*
 * Loads the editor's fonts from "Font%d" sections of an INI file and owns the library handles made
 * for them. LoadFromINI reads Params, Font and SpaceWidth through the profile loader, creates the
 * font and then its face, and reports each failure. Free releases both handles and runs before
 * every load and in the destructor, so one object can be loaded again. The global font array is
 * defined here.
 */
#include "CNYXFont.h"

#include "NYX2DProfileLoader.h"
#include "Nyx2D.h"
#include "NyxBinding.h"

#include <cstdio>

CNYXFont g_clFont[kEditorFontCount];

namespace {
constexpr int kMaxSpaceWidth = 50;
}

// Example: a value of "Times New" 12 gives Times New, and a value of Arial "x" gives Arial.
// Without a closing quote, the name runs to the end of the value.
std::string FontNameOf(const std::string& value) {
    if (value.find('"') == std::string::npos)
        return value;
    std::size_t i = value.find_first_not_of(" \t");
    if (i == std::string::npos)
        return "";
    if (value[i] == '"') {
        std::size_t end = value.find('"', i + 1);
        return value.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    }
    std::size_t end = value.find_first_of(" \t\"", i);
    return value.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

CNYXFont::~CNYXFont() {
    Free();
}

void CNYXFont::Free() {
    // Handles live only as long as the library that made them: once it is
    // unloaded (a global font is destroyed at exit) there is nothing left
    // to release and no entry to call.
    if (m_face && nyx_IsLoaded())
        nyx_FreeTrueTypeFontFace(m_face);
    if (m_font && nyx_IsLoaded())
        nyx_FreeTrueTypeFont(m_font);
    m_face = nullptr;
    m_font = nullptr;
    m_loaded = false;
    m_id = -1;
}

bool CNYXFont::SetSpaceWidth(int width) {
    if (width > kMaxSpaceWidth)
        return false;
    m_spaceWidth = width;
    return true;
}

bool CNYXFont::LoadFromINI(const char* iniFile, int id) {
    Free();
    // m_loaded is set first and cleared by each failure, so the result reflects every step.
    // Missing properties are reported, yet loading goes on with what was read.
    m_loaded = true;
    if (id < 0) {
        Nyx2DAssert("iID >= ID_MIN");
        m_loaded = false;
        return false;
    }
    m_id = id;
    char section[32];
    std::snprintf(section, sizeof section, "Font%d", id);
    NYX2DProfileLoader& profile = ProfileLoader();
    std::string params = profile.ReadString(section, "Params", "12 12 1", iniFile);
    std::string fontValue;
    if (!params.empty())
        fontValue = profile.ReadString(section, "Font", "", iniFile);
    if (params.empty() || fontValue.empty()) {
        Nyx2DReport(
            "ERROR: Failure loading Font properties from ini-file.\nFontID = %d, ININame = %s", id,
            iniFile);
        m_loaded = false;
    }
    // A width above kMaxSpaceWidth (50) triggers the assertion and keeps the earlier width, which
    // Free does not reset.
    if (!SetSpaceWidth(profile.ReadInt(section, "SpaceWidth", 4, iniFile)))
        Nyx2DAssert("SetSpaceWidth( bySpcWidth )");
    int numbers[4] = {0, 0, 0, 0};
    // Numbers missing from Params stay 0. Example: the default "12 12 1" gives width 12, height 12
    // and third value 1, and passes 0 as the font's fourth value.
    std::sscanf(params.c_str(), "%i %i %i %i", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
    m_width = numbers[0];
    m_height = numbers[1];
    m_third = numbers[2];
    std::string name = FontNameOf(fontValue);
    m_font = nyx_CreateTrueTypeFont(name.c_str(), numbers[3]);
    if (m_font)
        m_face = nyx_CreateTrueTypeFontFace(m_font, m_width, m_height, 2);
    if (m_font && m_face) {
        m_name = name;
    } else {
        Nyx2DReport("ERROR: Failure Loading Font.\nFontName = %s, Source %s", name.c_str(),
                    iniFile);
        Nyx2DAssert("font creation");
        m_loaded = false;
    }
    // True only when a font was created and no step cleared m_loaded. A face that failed also
    // clears m_loaded.
    return m_font != nullptr && m_loaded;
}
