#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The formatted text of the information panel, cut into display lines of
// segments. A backslash and a letter make a formatting code (S plain white,
// K underline, F bold, L R Z alignment, N end of line, C(r,g,b) colour,
// T(n) tab stop); a carriage return ends a line, a line feed is ignored.
struct InfoSegment {
    enum Align { Left = 0, Right = 1, Centre = 2 };

    std::string text;
    std::uint32_t colorRef = 0xFFFFFF; // 0x00BBGGRR, as the text drawer takes it
    bool underline = false;
    bool bold = false;
    Align align = Left;
    int tab = -1;          // pixels from the panel's left edge, or -1
    bool newGroup = false; // an alignment or tab code placed it anew
};

struct InfoLine {
    std::vector<InfoSegment> segments;
};

std::vector<InfoLine> parseInfoText(std::string_view text);
