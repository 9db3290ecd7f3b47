/*
 * Keeps the editor's rules for how many towns a map has. NewMapCount steps the count for a new
 * map, and TownCountChange checks a new count against an existing map. TownCountChange sums each
 * good's production over all slots once, at construction. Every change of its count then runs
 * Recompute, which compares those sums with the budgets for the new count and fills the message
 * lines and the OK flag. OfferedTownTypes lists the town types that can still be added.
 */
#include "CountRules.h"

#include "Budgets.h"
#include "CTessaroDoc.h"
#include "EditorStrings.h"
#include "Prompter.h"
#include "StringFormat.h"

#include <charconv>

void NewMapCount::Minus() {
    // Stepping stops silently at kMinTownCount and at kMaxTownCount.
    if (m_count > kMinTownCount)
        --m_count;
}

void NewMapCount::Plus() {
    if (m_count < kMaxTownCount)
        ++m_count;
}

void NewMapCount::Apply(CTessaroDoc& doc, bool force) const {
    // The map is reset before the count is set, so the new count applies to an empty map.
    doc.ResetMap();
    doc.SetTownCount(m_count, force);
}

TownCountChange::TownCountChange(const CTessaroDoc& doc)
    : m_current(doc.GetTownCount()), m_count(doc.GetTownCount()),
      m_faktoreien(doc.GetTypeCount(Hansefaktorei)) {
    // Totals for each good over every slot, fixed at construction; Recompute compares them with
    // each new count's budgets.
    const MapState& map = doc.State();
    for (int t = 0; t < kMaxTowns; ++t)
        for (int g = 0; g < kGoodCount; ++g) {
            m_effectiveUsed[g] += map.m_ucEffective[t][g];
            m_normalUsed[g] += map.m_ucNormal[t][g];
        }
}

// The buttons never take the count below the places the Hansefaktoreien in
// the system hold.
int TownCountChange::LowestCount() const {
    // For example, with 2 Hansefaktoreien in the system the lowest count is kMinTownCount + 2.
    return kMinTownCount + m_faktoreien;
}

void TownCountChange::Minus(Prompter& prompter) {
    // At the lowest count there is nothing to refuse: no Hansefaktorei can
    // stand in the way of a count that does not go lower.
    if (m_count <= kMinTownCount)
        return;
    // When the Hansefaktoreien already reach the maximum for the current count, an information
    // message is shown and the count stays as it was.
    if (m_faktoreien >= MaxHansefaktoreien(m_count)) {
        prompter.Message(EditorString("g_stAnzEditMes", 0), EditorString("g_stAnzEditMes", 1),
                         Prompter::Icon::Information);
        return;
    }
    --m_count;
    Recompute();
}

void TownCountChange::Plus() {
    if (m_count < kMaxTownCount) {
        ++m_count;
        Recompute();
    }
}

bool TownCountChange::SetTyped(std::string_view text) {
    int value = 0;
    // The whole text must be a decimal int, so "12a" fails the end check and "" fails from_chars.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool number = error == std::errc{} && end == text.data() + text.size();
    if (!number || value < LowestCount() || value > kMaxTownCount) {
        m_lines.clear();
        // A number in the general range but below the Hansefaktorei floor gets that specific
        // message, and anything else gets the range message. Either way OK is disabled and the
        // count keeps its previous value.
        if (number && value >= kMinTownCount && value < LowestCount())
            m_lines.emplace_back(EditorString("g_stAnzEditMes", 0));
        else
            m_lines.push_back(RangeMessage());
        m_okEnabled = false;
        return false;
    }
    m_count = value;
    Recompute();
    return true;
}

std::string TownCountChange::RangeMessage() {
    // The count field's own range message, as the dialog framework words it.
    return "Geben Sie eine ganze Zahl zwischen " + std::to_string(kMinTownCount) + " und " +
           std::to_string(kMaxTownCount) + " ein.";
}

void TownCountChange::Recompute() {
    m_lines.clear();
    for (int g = 0; g < kGoodCount; ++g) {
        const std::string_view good = EditorString("g_pszNamenWaaren", g);
        // The excess for each good is its usage minus its budget at the new count. For example, 9
        // used against a budget of 6 adds a line that reports 3 for that good.
        const int normalExcess = m_normalUsed[g] - NormalBudget(m_count, g);
        if (normalExcess > 0)
            m_lines.push_back(FormatText(EditorString("g_stAnzEditMes", 3), {normalExcess, good}));
        const int effectiveExcess = m_effectiveUsed[g] - EffectiveBudget(m_count, g);
        if (effectiveExcess > 0)
            m_lines.push_back(
                FormatText(EditorString("g_stAnzEditMes", 4), {effectiveExcess, good}));
    }
    // OK is enabled only when no good exceeds either budget, and then a single confirmation line
    // replaces the list.
    m_okEnabled = m_lines.empty();
    if (m_okEnabled)
        m_lines.emplace_back(EditorString("g_stAnzEditMes", 2));
}

void TownCountChange::Apply(CTessaroDoc& doc) const {
    // An unchanged count writes nothing and does not mark the document modified.
    if (m_count == doc.GetTownCount())
        return;
    doc.SetTownCount(m_count, false);
    doc.ModelChanged();
}

std::array<int, 3> OfferedTownTypes(const CTessaroDoc& doc) {
    // Offered types are packed to the front of the array, and unused entries stay -1.
    std::array<int, 3> offered{-1, -1, -1};
    std::size_t next = 0;
    if (doc.GetTypeCount(Hansestadt) < kMaxHansestaedte)
        offered[next++] = Hansestadt;
    if (doc.GetTypeCount(Hansekontor) < kMaxHansekontore)
        offered[next++] = Hansekontor;
    // Hansefaktoreien are limited by how far the town count exceeds kMinTownCount, the same margin
    // that LowestCount uses as the floor.
    if (doc.GetTypeCount(Hansefaktorei) < doc.GetTownCount() - kMinTownCount)
        offered[next++] = Hansefaktorei;
    return offered;
}
