/*
 * Draws one of two modes: an animation of picture frames while no text is set, or parsed info text
 * with an optional scroll bar. The mouse handler drives the animation by passing the context's
 * tick count to advance, which steps frames by their durations and invalidates only the pixels
 * that differ between consecutive frames. The changed regions are cached on each frame. setText
 * parses the text into lines and sizes the bar, and paint draws lines from the bar's position,
 * laying each line out in groups of segments.
 */
#include "skin/InfoPanel.h"

#include "gfx/CNUVImage.h"
#include "gfx/CNUVWinGPage.h"
#include "gfx/PictureChanges.h"
#include "skin/PageClip.h"
#include "skin/ScrollBar.h"
#include "skin/SkinContext.h"

namespace {
// The text starts this many pixels below the panel's top, so the first line
// (usually the game's title) does not touch the frame drawn around the panel.
constexpr int kTopMargin = 4;
} // namespace

void InfoPanel::setFont(const FontDesc& desc) {
    m_font = SkinFont(desc);
    // Underlined segments need a second font built from the same description.
    FontDesc underlined = desc;
    underlined.underline = true;
    m_underlined = SkinFont(underlined);
}

void InfoPanel::addFrame(std::unique_ptr<CNUVImage> picture, int durationMs) {
    // A changesFrom of -1 means no change set has been worked out for this frame yet.
    m_frames.push_back({std::move(picture), durationMs, -1, {}});
}

void InfoPanel::advance(std::uint32_t now) {
    if (m_frames.empty())
        return;
    // The first call only starts the clock; the first frame gets its full duration from this point
    // on.
    if (!m_frameStarted) {
        m_frameStarted = true;
        m_frameStart = now;
        return;
    }
    // Unsigned subtraction keeps the elapsed time right across a tick wrap, and a negative
    // duration counts as 0. For example, with a start of 1000, a duration of 150 and now at 1200,
    // the frame switches and the new start is 1200, not 1150.
    if (now - m_frameStart >= static_cast<std::uint32_t>(std::max(m_frames[m_frame].duration, 0))) {
        const int shown = m_frame;
        // Wraps around: with 3 frames, frame 2 is followed by frame 0.
        m_frame = (m_frame + 1) % static_cast<int>(m_frames.size());
        m_frameStart = now;
        // Only the animation changes, and only while it shows.
        if (m_text.empty())
            invalidateFrameChange(shown);
    }
}

void InfoPanel::invalidateFrameChange(int shown) {
    const PageRect before = frameRect(shown), after = frameRect(m_frame);
    Frame& next = m_frames[m_frame];
    const CNUVImage* old = m_frames[shown].picture.get();
    // Without both pictures there is nothing to compare, so both whole frame rectangles are
    // repainted; a missing picture yields an empty rectangle.
    if (!old || !next.picture) {
        context().invalidate(before);
        context().invalidate(after);
        return;
    }
    // Consecutive frames mostly differ in a part of the picture: only that
    // is drawn and presented again. Worked out once per pair of frames.
    if (next.changesFrom != shown) {
        next.changes = PictureChanges(*old, *next.picture);
        next.changesFrom = shown;
    }
    // The change rectangles are relative to the picture, so they are shifted to the new frame's
    // top-left on the page.
    for (const PageRect& r : next.changes)
        context().invalidate(
            {after.left + r.left, after.top + r.top, after.left + r.right, after.top + r.bottom});
}

PageRect InfoPanel::frameRect(int frame) const {
    const CNUVImage* picture = m_frames[frame].picture.get();
    if (!picture)
        return {};
    // Frames are drawn shifted left by kFrameShift, the same offset paint uses.
    const int left = absX() - kFrameShift, top = absY();
    return {left, top, left + picture->GetWidth() - 1, top + picture->GetHeight() - 1};
}

PageRect InfoPanel::paintBounds() {
    PageRect bounds = rect();
    // All frames are counted, since any of them may reach past the element's rectangle.
    for (int frame = 0; frame < frameCount(); ++frame)
        bounds = bounds.united(frameRect(frame));
    return bounds;
}

void InfoPanel::setText(std::string_view text) {
    // The current bounds are marked before the text is replaced, so the old content is repainted.
    invalidate();
    m_text = text;
    m_lines = parseInfoText(text);
    if (!m_bar)
        return;
    // Integer division drops a partly visible last line.
    int visible = (height() - kTopMargin) / kLineHeight;
    m_bar->setVisible(visible);
    m_bar->setTotal(static_cast<int>(m_lines.size()));
    m_bar->setPosition(0);
    // The bar shows only while the text is longer than the panel.
    m_bar->setFlag(Hidden, m_text.empty() || static_cast<int>(m_lines.size()) <= visible);
}

int InfoPanel::segmentWidth(const InfoSegment& segment) {
    SkinFont& font = segment.underline ? m_underlined : m_font;
    // Bold text is drawn twice, one pixel apart, so it is one pixel wider.
    return font.textWidth(context(), segment.text) + (segment.bold ? 1 : 0);
}

void InfoPanel::drawSegment(const InfoSegment& segment, int x, int y) {
    SkinFont& font = segment.underline ? m_underlined : m_font;
    font.draw(context(), x, y, segment.text, segment.colorRef);
    if (segment.bold)
        font.draw(context(), x + 1, y, segment.text, segment.colorRef);
}

void InfoPanel::paintLine(const InfoLine& line, int y) {
    const int left = absX(), w = width();
    int cursor = left;
    const auto& segments = line.segments;
    for (std::size_t i = 0; i < segments.size();) {
        // A group: segments placed together, up to the next alignment or tab.
        std::size_t end = i + 1;
        // A group runs up to the next segment marked newGroup; its first segment starts it
        // whatever its mark.
        while (end < segments.size() && !segments[end].newGroup)
            ++end;
        int groupWidth = 0;
        for (std::size_t k = i; k < end; ++k)
            groupWidth += segmentWidth(segments[k]);
        int x = cursor;
        // A tab is an offset from the panel's left edge. Right alignment puts the group against
        // the right edge, and centring splits the spare width: with a width of 200 and a group of
        // 60, it starts at left + 70.
        if (segments[i].tab >= 0)
            x = left + segments[i].tab;
        else if (segments[i].align == InfoSegment::Right)
            x = left + w - groupWidth;
        else if (segments[i].align == InfoSegment::Centre)
            x = left + (w - groupWidth) / 2;
        for (std::size_t k = i; k < end; ++k) {
            drawSegment(segments[k], x, y);
            x += segmentWidth(segments[k]);
        }
        // An unaligned group that follows continues where this one ended.
        cursor = x;
        i = end;
    }
}

void InfoPanel::paint(CNUVWinGPage& page) {
    int x = absX(), y = absY();
    if (m_text.empty()) {
        if (m_frames.empty())
            page.frameRect(x, y, x + width() - 1, y + height() - 1, page.pixelFromColor(0xFFFFFF));
        else if (CNUVImage* picture = m_frames[m_frame].picture.get())
            picture->PutImage(&page, x - kFrameShift, y);
    } else {
        // The clip keeps text inside the panel; an empty clip means nothing can show.
        PageClip clip(page, x, y, x + width() - 1, y + height() - 1);
        int first = m_bar ? m_bar->position() : 0;
        int lineY = y + kTopMargin;
        // A negative bar position counts as 0.
        for (std::size_t i = std::size_t(std::max(first, 0)); i < m_lines.size(); ++i) {
            // A line that would not fit whole is not drawn.
            if (lineY + kLineHeight > y + height() || clip.empty())
                break;
            paintLine(m_lines[i], lineY);
            lineY += kLineHeight;
        }
    }
    paintChildren(page);
}

bool InfoPanel::mouse(const MouseInput& input) {
    SkinContext& ctx = context();
    // The animation advances on mouse input, using the context's clock.
    advance(ctx.tickCount());
    bool inside = contains(input.x, input.y);
    if (inside && !hottip().empty())
        ctx.setTooltip(hottip());
    if (inside && input.wheel != 0 && m_bar && !m_bar->hidden())
        m_bar->wheel(input.wheel);
    // mouseChildren runs first so children always see the input; a position inside the panel
    // claims the input even when no child handled it.
    return mouseChildren(input) || inside;
}
