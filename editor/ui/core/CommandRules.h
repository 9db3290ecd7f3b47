#pragma once

// The frame's command table: menus, toolbar, accelerators and the rule that
// enables each command.

#include <span>
#include <string_view>

// One menu entry or toolbar button; id 0 is a separator.
struct CommandSlot {
    int id;
    int textKey = -1;  // `g_menu` number of the text, -1: none
    int accelKey = -1; // `g_menu` number of the accelerator text, -1: none
};

// The four popups of the menu bar, in order.
std::span<const CommandSlot> MenuPopup(int popup);
constexpr int kMenuPopupCount = 4;

// The toolbar's commands by button index; 0 for the two separators.
std::span<const int> ToolbarButtons();

struct Accelerator {
    int id;
    std::string_view keys; // Qt's portable key text
};
// Every accelerator, also those of commands that do nothing.
std::span<const Accelerator> Accelerators();

// Every command the frame has an action for.
std::span<const int> AllCommands();

// What the enabling rules look at, gathered once per pass.
struct EnablingFacts {
    bool viewExists = true;
    bool viewReady = false; // the view shows a map
    bool canUndo = false;   // the document holds an undo snapshot
    int inSystem = 0, townCount = 0;
    int assignedTotal = 0, productionTotal = 0;
    bool hasRecentFiles = false;
};

// Commands without a handler (the clipboard, the panes, printing) are
// disabled, so their accelerators do nothing.
bool CommandEnabled(int id, const EnablingFacts& facts);
