/*
 * Holds the frame's command tables as constant arrays and hands them out as spans, so callers read
 * the menus, the toolbar, the accelerators and the full command list without copying or owning
 * them. Menu entries with id 0 and toolbar entries of 0 are separators. CommandEnabled decides
 * each command from one EnablingFacts snapshot. The tables and the rule are kept apart: a command
 * added to a table and not given a case in the switch falls to the default and stays disabled.
 */
#include "CommandRules.h"

#include "CommandIds.h"

namespace {

// Each entry is id, text key and accelerator key; an entry with one number keeps accelKey at -1,
// and {0} is a separator with both keys -1. The keys run as one ascending sequence through all
// four popups, from 0 in File to 25 in Help.
constexpr CommandSlot kFileMenu[] = {{cmd::FileNew, 0, 1},
                                     {cmd::FileOpen, 2, 3},
                                     {cmd::FileSave, 4, 5},
                                     {cmd::FileSaveAs, 6},
                                     {cmd::Export, 7, 8},
                                     {cmd::Import, 9, 10},
                                     {0},
                                     {cmd::FileMru1, 11},
                                     {0},
                                     {cmd::AppExit, 12}};
constexpr CommandSlot kEditMenu[] = {{cmd::EditUndo, 13, 14},
                                     {0},
                                     {cmd::TownCount, 15, 16},
                                     {cmd::DistributeTowns, 17, 18},
                                     {cmd::DistributeProductions, 19, 20},
                                     {cmd::Comment, 21}};
constexpr CommandSlot kViewMenu[] = {{cmd::ViewToolbar, 22}, {cmd::TownDistribution, 23}};
constexpr CommandSlot kHelpMenu[] = {{cmd::Help, 24}, {cmd::AppAbout, 25}};

// Order here is the button order; the two 0 entries split the buttons into three groups.
constexpr int kToolbar[] = {cmd::FileNew,
                            cmd::FileOpen,
                            cmd::FileSave,
                            cmd::Export,
                            cmd::Import,
                            0,
                            cmd::TownCount,
                            cmd::DistributeTowns,
                            cmd::DistributeProductions,
                            cmd::TownDistribution,
                            0,
                            cmd::Help};

// One command may have several keys: copy, cut and paste have two each. Those three, NextPane,
// PrevPane and FilePrint have no case in CommandEnabled, so their keys stay disabled.
constexpr Accelerator kAccelerators[] = {{cmd::FileNew, "Ctrl+N"},
                                         {cmd::FileOpen, "Ctrl+O"},
                                         {cmd::FileSave, "Ctrl+S"},
                                         {cmd::Export, "Ctrl+E"},
                                         {cmd::Import, "Ctrl+I"},
                                         {cmd::DistributeTowns, "Ctrl+Z"},
                                         {cmd::DistributeProductions, "Ctrl+B"},
                                         {cmd::EditCopy, "Ctrl+C"},
                                         {cmd::EditCopy, "Ctrl+Ins"},
                                         {cmd::EditCut, "Ctrl+X"},
                                         {cmd::EditCut, "Shift+Del"},
                                         {cmd::EditPaste, "Ctrl+V"},
                                         {cmd::EditPaste, "Shift+Ins"},
                                         {cmd::NextPane, "F6"},
                                         {cmd::PrevPane, "Shift+F6"},
                                         {cmd::FilePrint, "Ctrl+P"}};

// Each command id appears once. The list also holds commands that no popup shows, such as the
// clipboard, pane and print commands.
constexpr int kAllCommands[] = {cmd::FileNew,
                                cmd::FileOpen,
                                cmd::FileSave,
                                cmd::FileSaveAs,
                                cmd::FilePrint,
                                cmd::FileMru1,
                                cmd::EditCopy,
                                cmd::EditCut,
                                cmd::EditPaste,
                                cmd::EditUndo,
                                cmd::AppAbout,
                                cmd::AppExit,
                                cmd::NextPane,
                                cmd::PrevPane,
                                cmd::ViewToolbar,
                                cmd::TownCount,
                                cmd::Export,
                                cmd::Import,
                                cmd::DistributeTowns,
                                cmd::DistributeProductions,
                                cmd::TownDistribution,
                                cmd::Comment,
                                cmd::Help};

} // namespace

// Indices 0 to 3 match kMenuPopupCount. Any other index gives an empty span rather than failing.
std::span<const CommandSlot> MenuPopup(int popup) {
    switch (popup) {
    case 0:
        return kFileMenu;
    case 1:
        return kEditMenu;
    case 2:
        return kViewMenu;
    case 3:
        return kHelpMenu;
    default:
        return {};
    }
}

std::span<const int> ToolbarButtons() {
    return kToolbar;
}

std::span<const Accelerator> Accelerators() {
    return kAccelerators;
}

std::span<const int> AllCommands() {
    return kAllCommands;
}

bool CommandEnabled(int id, const EnablingFacts& facts) {
    // A view that exists but shows no map is not ready; both flags are needed.
    const bool ready = facts.viewExists && facts.viewReady;
    switch (id) {
    case cmd::FileNew:
    case cmd::FileOpen:
    case cmd::Import:
    case cmd::AppExit:
    case cmd::ViewToolbar:
    case cmd::Help:
    case cmd::AppAbout:
        // These commands need no document or view.
        return true;
    case cmd::FileMru1:
        return facts.hasRecentFiles;
    case cmd::FileSave:
    case cmd::FileSaveAs:
    case cmd::Export:
    case cmd::TownCount:
    case cmd::Comment:
    case cmd::TownDistribution:
        return ready;
    case cmd::EditUndo:
        // Undo needs a view and a snapshot, but not a shown map.
        return facts.viewExists && facts.canUndo;
    case cmd::DistributeTowns:
        // Example: with townCount 5, inSystem 4 enables the command and inSystem 5 disables it.
        return ready && facts.inSystem < facts.townCount;
    case cmd::DistributeProductions:
        // Example: inSystem 0 disables it whatever the totals; inSystem 3 with assignedTotal 10
        // and productionTotal 12 enables it, and assignedTotal 12 disables it.
        return ready && facts.inSystem > 0 && facts.assignedTotal < facts.productionTotal;
    default:
        // Unknown ids and commands without a handler land here.
        return false;
    }
}
