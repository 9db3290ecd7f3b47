#pragma once

#include "skin/Element.h"
#include "skin/SkinFont.h"

#include <array>
#include <memory>

class CNUVImage;

// A push button: a picture per state or a drawn face, and a caption. Its
// name is the command it issues.
class Button : public Element {
public:
    enum Face { Normal = 0, Over = 1, Down = 2 };

    explicit Button(SkinContext& context) : Element(context, ElementType::Button) {}

    void paint(CNUVWinGPage& page) override;
    bool mouse(const MouseInput& input) override;
    PageRect paintBounds() override;

    void setCaption(const std::string& text) { m_caption = text; }
    const std::string& caption() const { return m_caption; }
    void setCaptionOffset(int dx, int dy) {
        m_dx = dx;
        m_dy = dy;
    }
    void setFont(const FontDesc& desc) { m_font = SkinFont(desc); }
    const FontDesc& font() const { return m_font.desc(); }
    void setPicture(Face face, std::unique_ptr<CNUVImage> picture);
    const CNUVImage* picture(Face face) const { return m_pictures[face].get(); }

private:
    Face currentFace() const;
    void paintFace(CNUVWinGPage& page, int x, int y, Face face);
    // The caption's cell on the page.
    PageRect captionRect();

    std::string m_caption;
    int m_dx = 0, m_dy = 0;
    SkinFont m_font;
    std::array<std::unique_ptr<CNUVImage>, 3> m_pictures;
};
