#pragma once

#include <cstdint>

class Element;

// What a skin element reports to the shell's dispatcher.
struct ElementEvent {
    static constexpr int Click = 1;          // a button was clicked
    static constexpr int Selection = 3;      // a list's selection changed
    static constexpr int Enter = 4;          // Enter in an input line
    static constexpr int DoubleClick = 6;    // a list item double-clicked
    static constexpr int RightClick = 7;     // a list item right-clicked
    static constexpr int RecreatePage = 256; // the drawing page must fit the window again
    static constexpr int Cursor = 512;       // the cursor kind changed

    int kind = 0;
    Element* element = nullptr;
    // List events: the item's number (client or room); 0 is no item.
    int item = 0;
};
