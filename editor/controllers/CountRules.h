// The town count dialogs: the count of a new map and the change of the count
// of an existing one, with the productions that stand in the way.
#pragma once

#include "MapState.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CTessaroDoc;
class Prompter;

inline constexpr int kMaxTownCount = 40;

// The count of a new map: starts at 20 and steps within 16..40.
class NewMapCount {
public:
    int Count() const { return m_count; }
    void Minus();
    void Plus();
    // A fresh map of the chosen count; `force` recomputes the budgets even
    // when the count is unchanged (the view already showed a map).
    void Apply(CTessaroDoc& doc, bool force) const;

private:
    int m_count = kNewMapTownCount;
};

// A new count for the map, checked against the productions handed out when
// the dialog opened. A count is taken by the buttons or typed; either way
// it stays within 16..40 and never below the Hansefaktoreien in the system.
class TownCountChange {
public:
    explicit TownCountChange(const CTessaroDoc& doc);

    int CurrentCount() const { return m_current; }
    int Count() const { return m_count; }
    // Lines of the list: the excess productions of each good, or the one
    // line that all fit. Editor code page.
    const std::vector<std::string>& Lines() const { return m_lines; }
    bool OkEnabled() const { return m_okEnabled; }

    // "-": refused with the core's message while a Hansefaktorei needs the
    // place; nothing happens at 16.
    void Minus(Prompter& prompter);
    // "+": nothing happens at 40.
    void Plus();
    // The text of the count field as typed. A whole number the buttons could
    // reach is taken and the lines recomputed (true); anything else leaves
    // the count as it was, with OK disabled until the field holds one again,
    // and the one line that says why: the Hansefaktorei message, or the
    // range message for anything outside 16..40.
    bool SetTyped(std::string_view text);
    static std::string RangeMessage();

    // Sets the count (if it changed) and marks the document modified.
    void Apply(CTessaroDoc& doc) const;

private:
    int LowestCount() const;
    void Recompute();

    int m_current = 0;
    int m_count = 0;
    int m_faktoreien = 0;
    std::array<int, kGoodCount> m_effectiveUsed{};
    std::array<int, kGoodCount> m_normalUsed{};
    std::vector<std::string> m_lines;
    bool m_okEnabled = true;
};

// The types the new-town dialog offers, in combo order; -1 fills the rest.
std::array<int, 3> OfferedTownTypes(const CTessaroDoc& doc);
