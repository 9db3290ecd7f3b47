/*
 * Declares the picture element, which owns its image and never claims the mouse.
 */
#pragma once

#include "skin/Element.h"

#include <memory>

class CNUVImage;

// A picture child: drawn, never reacting to the mouse.
class Picture : public Element {
public:
    explicit Picture(SkinContext& context) : Element(context, ElementType::Picture) {}

    void paint(CNUVWinGPage& page) override;
    PageRect paintBounds() override;
    bool mouse(const MouseInput&) override { return false; }

    // Takes ownership of the new image; the previous one is destroyed with the replaced pointer.
    void setPicture(std::unique_ptr<CNUVImage> picture) { m_picture = std::move(picture); }
    const CNUVImage* picture() const { return m_picture.get(); }

private:
    std::unique_ptr<CNUVImage> m_picture;
};
