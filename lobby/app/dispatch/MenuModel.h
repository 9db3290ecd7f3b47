#pragma once

#include <string>
#include <vector>

// One entry of a context menu: its command, its text key, and whether it
// can be chosen. A command of 0 is a separator.
struct MenuEntry {
    int command = 0;
    std::string textKey;
    bool enabled = true;
};

using MenuModel = std::vector<MenuEntry>;
