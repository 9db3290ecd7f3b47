#pragma once

#include "skin/Element.h"

#include <array>
#include <memory>

class CNUVImage;

// A vertical scroll bar: arrows at both ends and a thumb on the track
// between them. Positions run from 0 to total minus visible units.
class ScrollBar : public Element {
public:
    // Picture indices, as the skin numbers them.
    enum Part {
        Up = 0,
        UpOver = 1,
        UpDown = 2,
        Down = 3,
        DownOver = 4,
        DownDown = 5,
        ThumbTop = 6,
        ThumbMiddle = 7,
        ThumbBottom = 8,
    };
    static constexpr int kParts = 9;
    // The thumb never gets shorter than this (unless the track is): with
    // hundreds of rows it would otherwise shrink to a pixel and be lost.
    static constexpr int kMinThumbLength = 12;
    // State bits beside the common ones.
    static constexpr std::uint32_t UpOverFlag = 0x0004;
    static constexpr std::uint32_t UpPressed = 0x0008;
    static constexpr std::uint32_t DownOverFlag = 0x0010;
    static constexpr std::uint32_t DownPressed = 0x0020;
    static constexpr std::uint32_t Dragging = 0x0040;

    explicit ScrollBar(SkinContext& context) : Element(context, ElementType::ScrollBar) {}

    void paint(CNUVWinGPage& page) override;
    bool mouse(const MouseInput& input) override;
    void setSize(int width, int height) override;
    PageRect paintBounds() override;

    void setPicture(int part, std::unique_ptr<CNUVImage> picture);
    const CNUVImage* picture(int part) const;

    int total() const { return m_total; }
    int visible() const { return m_visible; }
    int step() const { return m_step; }
    int position() const { return m_position; }
    int thumbLength() const { return m_thumbLength; }
    void setTotal(int total);
    void setVisible(int visible);
    void setStep(int step) { m_step = step; }
    void setPosition(int position);
    int maxPosition() const { return m_total > m_visible ? m_total - m_visible : 0; }
    // Wheel steps: positive moves up, negative down, a step each.
    void wheel(int steps);

    int upHeight() const;
    int downHeight() const;

private:
    int arrowHeight(int part) const;
    void updateThumb();
    void paintArrow(CNUVWinGPage& page, int y, int part, bool over, bool pressed);
    void paintThumb(CNUVWinGPage& page, int x, int y);
    int stepSize() const { return m_step > 0 ? m_step : 1; }

    int m_total = 0;
    int m_visible = 0;
    int m_step = 0;
    int m_position = 0;
    int m_thumbLength = 0;
    std::array<std::unique_ptr<CNUVImage>, kParts> m_pictures;
};
