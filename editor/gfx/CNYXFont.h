#pragma once

#include "NyxApi.h"

#include <string>

// A TrueType font of the editor, described by a section "Font%d" of the
// font table: its face is made by the graphics library.
class CNYXFont {
public:
    CNYXFont() = default;
    ~CNYXFont();
    CNYXFont(const CNYXFont&) = delete;
    CNYXFont& operator=(const CNYXFont&) = delete;

    // Loads font `id` from the INI file (through the profile reader); true
    // only when a font exists and every step succeeded.
    bool LoadFromINI(const char* iniFile, int id);
    // Releases face and font; the identifier becomes -1.
    void Free();

    NyxFace Face() const { return m_face; }
    NyxFont Font() const { return m_font; }
    int Id() const { return m_id; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int ThirdParameter() const { return m_third; }
    int SpaceWidth() const { return m_spaceWidth; }
    const std::string& Name() const { return m_name; }
    bool IsLoaded() const { return m_loaded; }

    static const char* ClassName() { return "CNYXFont"; }

private:
    bool SetSpaceWidth(int width);

    int m_id = -1;
    int m_width = 0, m_height = 0, m_third = 0;
    int m_spaceWidth = 4;
    NyxFont m_font = nullptr;
    NyxFace m_face = nullptr;
    std::string m_name;
    bool m_loaded = false;
};

// The editor's six fonts: 0 for the production counters, 3 for the names.
constexpr int kEditorFontCount = 6;
extern CNYXFont g_clFont[kEditorFontCount];

// The font name of a "Font" value: with a double quote in it, the first
// token (a quoted token runs to the next quote); otherwise the whole value.
std::string FontNameOf(const std::string& value);
