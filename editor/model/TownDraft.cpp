/*
 * Edits a copy of one town's productions together with copies of the map's budget rows. Adding or
 * removing a production moves one unit between a row and its budget without touching the map.
 */
#include "TownDraft.h"

#include "EditorStrings.h"
#include "Prompter.h"

namespace {

// Goods 1 and 17 are never produced by the same town.
constexpr int kPairedGoodA = 1;
constexpr int kPairedGoodB = 17;

bool Produces(const TownDraft& draft, int good) {
    return draft.effective[good] || draft.normal[good];
}

} // namespace

TownDraft TownDraft::FromMap(const MapState& map, int town) {
    TownDraft draft;
    draft.effective = map.m_ucEffective[town];
    draft.normal = map.m_ucNormal[town];
    draft.effectiveLeft = map.m_ucEffectiveLeft;
    draft.normalLeft = map.m_ucNormalLeft;
    return draft;
}

AddProductionResult TownDraft::AddProduction(int good, ProductionKind kind, Prompter& prompter) {
    // The checks run in order: budget, then the 8-per-kind limit (the only case that shows a
    // message), then goods the town already has or the 1/17 pair in either kind.
    if (good < 0 || good >= kGoodCount || Left(kind)[good] == 0)
        return AddProductionResult::NoBudget;
    if (CountFlags(Row(kind)) >= kMaxProductionsPerKind) {
        if (kind == ProductionKind::Effective)
            prompter.Message(EditorString("g_stadtMes", 0), EditorString("g_stadtMes", 1),
                             Prompter::Icon::Information);
        else
            prompter.Message(EditorString("g_maxFactorys"), "Hinweis", Prompter::Icon::None);
        return AddProductionResult::LimitReached;
    }
    if (Produces(*this, good) || (good == kPairedGoodB && Produces(*this, kPairedGoodA)) ||
        (good == kPairedGoodA && Produces(*this, kPairedGoodB)))
        return AddProductionResult::Excluded;
    Row(kind)[good] = 1;
    --Left(kind)[good];
    return AddProductionResult::Added;
}

bool TownDraft::RemoveProduction(int good, ProductionKind kind) {
    if (good < 0 || good >= kGoodCount || !Row(kind)[good])
        return false;
    Row(kind)[good] = 0;
    // The cap keeps the unsigned budget byte from wrapping from 255 to 0.
    if (Left(kind)[good] < 255)
        ++Left(kind)[good];
    return true;
}
