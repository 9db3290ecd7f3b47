/*
 * Turns the information panel's text into display lines of styled segments in one pass. Parser
 * gathers plain characters into the current segment and hands each backslash-letter pair to
 * code(). code() first closes the segment with flush(), so every stored segment keeps one style.
 * endLine() stores the gathered line, and readNumbers parses the argument lists of C and T. A C or
 * T code with no "(" after it is dropped without changing the style.
 */
#include "skin/InfoText.h"

#include <algorithm>
#include <cctype>

namespace {

// Reads "(a,b,...)" at `pos` into at most `count` numbers (missing ones
// stay 0). False when no "(" follows; then nothing is consumed.
bool readNumbers(std::string_view text, std::size_t& pos, int* numbers, int count) {
    // With no "(" the position stays right after the code letter, so whatever follows is read as
    // plain text.
    if (pos >= text.size() || text[pos] != '(')
        return false;
    ++pos;
    int index = 0;
    while (pos < text.size() && text[pos] != ')') {
        char c = text[pos];
        // Each comma moves to the next slot; numbers past `count` are still consumed but not
        // stored, so "(1,2,3,4)" with count 3 keeps 1, 2 and 3.
        if (c == ',') {
            ++index;
        } else if (c >= '0' && c <= '9') {
            // Digits build the number in decimal ("12" is 1, then 1*10+2), capped at 1000000 so a
            // long run of digits cannot overflow.
            if (index < count)
                numbers[index] = std::min(numbers[index] * 10 + (c - '0'), 1000000);
        } else if (c != ' ') {
            // The position stays on that character, so it and everything after it are read as
            // text.
            return true; // a broken list ends here; what was read counts
        }
        ++pos;
    }
    // A list cut off by the end of the text keeps what was read.
    if (pos < text.size())
        ++pos; // the ")"
    return true;
}

class Parser {
public:
    // The first segment starts a group, as every line's start does.
    Parser() { m_segment.newGroup = true; }

    std::vector<InfoLine> run(std::string_view text) {
        for (std::size_t pos = 0; pos < text.size();) {
            char c = text[pos++];
            // A backslash is a code only before a letter; before anything else, or at the very
            // end, it stays in the text. The letter is upper-cased, so "\s" acts like "\S".
            if (c == '\\' && pos < text.size() &&
                std::isalpha(static_cast<unsigned char>(text[pos]))) {
                code(static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos++]))), text,
                     pos);
            } else if (c == '\r') {
                // A carriage return keeps the current alignment, unlike \N, which goes back to
                // Left.
                endLine(false);
            } else if (c != '\n') {
                m_segment.text.push_back(c);
            }
        }
        flush();
        // The last line is kept only if it has segments, so a trailing line break adds no empty
        // line.
        if (!m_line.segments.empty())
            m_lines.push_back(std::move(m_line));
        return std::move(m_lines);
    }

private:
    // Closes the segment being gathered; a style code then opens the next.
    void flush() {
        // An empty segment is not stored and keeps its style, so several codes in a row add up for
        // the next text.
        if (m_segment.text.empty())
            return;
        m_line.segments.push_back(m_segment);
        m_segment.text.clear();
        m_segment.newGroup = false;
        // The next stored segment continues the same group and drops the tab: a tab stop applies
        // only to the first segment with text after the T code.
        m_segment.tab = -1;
    }
    void endLine(bool resetAlign) {
        flush();
        // The line is stored even when empty, so "\N\N" leaves a blank line between.
        m_lines.push_back(std::move(m_line));
        m_line = InfoLine();
        if (resetAlign)
            m_segment.align = InfoSegment::Left;
        m_segment.newGroup = true;
    }
    void code(char letter, std::string_view text, std::size_t& pos) {
        switch (letter) {
        case 'S':
            flush();
            // Colour goes back to white and underline and bold go off; alignment and any pending
            // tab stay.
            m_segment.colorRef = 0xFFFFFF;
            m_segment.underline = m_segment.bold = false;
            break;
        case 'K':
            flush();
            // K and F toggle, so a second K ends the underline.
            m_segment.underline = !m_segment.underline;
            break;
        case 'F':
            flush();
            m_segment.bold = !m_segment.bold;
            break;
        case 'L':
        case 'R':
        case 'Z':
            flush();
            m_segment.align = letter == 'L'   ? InfoSegment::Left
                              : letter == 'R' ? InfoSegment::Right
                                              : InfoSegment::Centre;
            // An alignment code starts a new group even when the alignment does not change.
            m_segment.newGroup = true;
            break;
        case 'N':
            endLine(true);
            break;
        case 'C': {
            int rgb[3] = {0, 0, 0};
            if (readNumbers(text, pos, rgb, 3)) {
                flush();
                // Red goes in the low byte and blue in the high byte, each capped at 255:
                // "\C(255,128,0)" gives 0x0080FF.
                m_segment.colorRef = std::uint32_t(std::min(rgb[0], 255)) |
                                     std::uint32_t(std::min(rgb[1], 255)) << 8 |
                                     std::uint32_t(std::min(rgb[2], 255)) << 16;
            }
            break;
        }
        case 'T': {
            int stop[1] = {0};
            if (readNumbers(text, pos, stop, 1)) {
                flush();
                // "\T(120)" places the next segment with text at 120.
                m_segment.tab = stop[0];
                m_segment.newGroup = true;
            }
            break;
        }
        default:
            break; // unknown codes are dropped with their backslash
        }
    }

    std::vector<InfoLine> m_lines;
    InfoLine m_line;
    InfoSegment m_segment;
};

} // namespace

std::vector<InfoLine> parseInfoText(std::string_view text) {
    // A fresh Parser on each call, so no style or line carries over between texts.
    return Parser().run(text);
}
