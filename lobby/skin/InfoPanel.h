#pragma once

#include "skin/Element.h"
#include "skin/InfoText.h"
#include "skin/SkinFont.h"

#include <memory>
#include <string>
#include <vector>

class CNUVImage;
class ScrollBar;

// The information panel ("gameinfo"): an animation while it has no text,
// otherwise the formatted text with a scroll bar when it needs one.
class InfoPanel : public Element {
public:
    static constexpr int kLineHeight = 16;
    static constexpr int kDefaultFrameMs = 20;
    // The animation's frames are drawn this far left of the panel.
    static constexpr int kFrameShift = 16;

    explicit InfoPanel(SkinContext& context) : Element(context, ElementType::InfoPanel) {}

    void paint(CNUVWinGPage& page) override;
    bool mouse(const MouseInput& input) override;
    PageRect paintBounds() override;

    void setText(std::string_view text);
    const std::string& text() const { return m_text; }
    const std::vector<InfoLine>& lines() const { return m_lines; }

    void addFrame(std::unique_ptr<CNUVImage> picture, int durationMs);
    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int currentFrame() const { return m_frame; }
    int frameDuration(int frame) const { return m_frames.at(frame).duration; }
    // Where a frame of the animation is drawn (empty without its picture).
    PageRect frameRect(int frame) const;
    // Moves to the next frame when the current one has been shown long enough.
    void advance(std::uint32_t now);

    void setFont(const FontDesc& desc);
    const FontDesc& font() const { return m_font.desc(); }
    void setScrollBar(ScrollBar* bar) { m_bar = bar; }
    ScrollBar* scrollBar() const { return m_bar; }

private:
    struct Frame {
        std::unique_ptr<CNUVImage> picture;
        int duration = kDefaultFrameMs;
        // Where this frame differs from frame `changesFrom` shown before it,
        // in picture coordinates (PictureChanges); -1 while not worked out.
        int changesFrom = -1;
        std::vector<PageRect> changes;
    };
    // Dirties what changes from frame `shown` to the current one.
    void invalidateFrameChange(int shown);
    int segmentWidth(const InfoSegment& segment);
    void drawSegment(const InfoSegment& segment, int x, int y);
    void paintLine(const InfoLine& line, int y);

    std::string m_text;
    std::vector<InfoLine> m_lines;
    std::vector<Frame> m_frames;
    int m_frame = 0;
    std::uint32_t m_frameStart = 0;
    bool m_frameStarted = false;
    SkinFont m_font;
    SkinFont m_underlined;
    ScrollBar* m_bar = nullptr;
};
