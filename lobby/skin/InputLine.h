#pragma once

#include "skin/Element.h"
#include "skin/SkinFont.h"

#include <string>

// The chat's input line: typed characters, backspace, and Enter, which
// reports the line to the dispatcher.
class InputLine : public Element {
public:
    static constexpr std::size_t kMaxLength = 220;

    explicit InputLine(SkinContext& context) : Element(context, ElementType::Input) {}

    void paint(CNUVWinGPage& page) override;
    PageRect paintBounds() override;
    void animate(std::uint32_t now) override;

    void typeChar(int code);
    const std::string& text() const { return m_text; }
    void clear();
    void setFont(const FontDesc& desc) { m_font = SkinFont(desc); }
    const FontDesc& font() const { return m_font.desc(); }

private:
    std::string m_text;
    SkinFont m_font;
    bool m_cursorShown = false; // the blinking cursor's half of the period
    int m_cursorX = -1;         // where the last paint put the cursor
};
