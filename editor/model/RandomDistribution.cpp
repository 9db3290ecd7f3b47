/*
 * Carries out the two random finishing commands on a document's map. Towns are drawn into free
 * slots, and each gets a type chosen from the current type counts. Productions are handed out per
 * good and kind from the remaining budgets, each time to a town drawn from the eligible
 * candidates. Both commands write into the document's mutable state and call ModelChanged before
 * returning, even when the hand-out stops early.
 */
#include "RandomDistribution.h"

#include "CTessaroDoc.h"
#include "EditorStrings.h"
#include "Prompter.h"
#include "RandomSource.h"

#include <string>
#include <vector>

namespace {

// Goods 1 and 17 are never both effective productions of one town.
constexpr int kPairedGoodA = 1;
constexpr int kPairedGoodB = 17;

bool Ask(Prompter& prompter, int first) {
    // The question's text is two table entries joined by a blank line; the third entry is passed
    // as the prompt's second text.
    std::string text(EditorString("g_mainFrmMes", first));
    text += "\n\n";
    text += EditorString("g_mainFrmMes", first + 1);
    return prompter.AskYesNo(text, EditorString("g_mainFrmMes", first + 2),
                             Prompter::Icon::Question);
}

bool HasFreeSlot(const MapState& map) {
    for (int t = 0; t < kMaxTowns; ++t)
        if (!map.m_ucInSystem[t])
            return true;
    return false;
}

std::uint8_t NextRandomType(const MapState& map) {
    // Types are chosen by the counters alone: Hansestädte until 12 are counted, then Hansekontore
    // until 4, then Hansefaktoreien.
    if (map.m_ucTypeCount[Hansestadt] < kMaxHansestaedte)
        return Hansestadt;
    if (map.m_ucTypeCount[Hansekontor] < kMaxHansekontore)
        return Hansekontor;
    return Hansefaktorei;
}

std::vector<int> Candidates(const MapState& map, int good, ProductionKind kind) {
    std::vector<int> towns;
    for (int t = 0; t < kMaxTowns; ++t) {
        // A town that already produces the good in either kind is left out, so one good never ends
        // up in both rows.
        if (!map.m_ucInSystem[t] || map.m_ucEffective[t][good] || map.m_ucNormal[t][good])
            continue;
        if (CountFlags(map.Row(t, kind)) >= kMaxProductionsPerKind)
            continue;
        if (kind == ProductionKind::Effective &&
            ((good == kPairedGoodA && map.m_ucEffective[t][kPairedGoodB]) ||
             (good == kPairedGoodB && map.m_ucEffective[t][kPairedGoodA])))
            continue;
        towns.push_back(t);
    }
    return towns;
}

// Hands out the remaining budget of one good and kind; false when no town
// can take the next production.
bool HandOut(MapState& map, int good, ProductionKind kind, RandomSource& random) {
    while (map.Left(kind)[good] > 0) {
        // Candidates are recomputed after each draw because the chosen town now produces the good
        // and drops out. With 3 candidates and Next() giving 7, the town at index 1 is taken.
        const std::vector<int> towns = Candidates(map, good, kind);
        if (towns.empty())
            return false;
        const int town = towns[random.Next() % towns.size()];
        map.Row(town, kind)[good] = 1;
        --map.Left(kind)[good];
    }
    return true;
}

} // namespace

bool ConfirmDistributeTowns(Prompter& prompter) {
    return Ask(prompter, 7);
}

bool ConfirmDistributeProductions(Prompter& prompter) {
    return Ask(prompter, 10);
}

void DistributeRemainingTowns(CTessaroDoc& doc, RandomSource& random, const TownRecords& records,
                              const TownPictureList& pictures) {
    MapState& map = doc.MutableState();
    int remaining = doc.GetTownCount() - doc.GetInSystemCount();
    // A loaded map may mark more slots as in the system than it counts; with
    // no free slot left, drawing again would never end.
    while (remaining > 0 && HasFreeSlot(map)) {
        int slot = static_cast<int>(random.Next() % kMaxTowns);
        // Redrawing until a free slot turns up ends, because HasFreeSlot confirmed that one
        // exists.
        while (map.m_ucInSystem[slot])
            slot = static_cast<int>(random.Next() % kMaxTowns);
        map.m_ucInSystem[slot] = 1;
        // PickPictureForOrientation returns 0 when no picture matches, so such a slot then gets
        // picture 0.
        map.m_ucPicture[slot] = kDefaultPicture[slot] != kNoPicture
                                    ? kDefaultPicture[slot]
                                    : static_cast<std::uint8_t>(pictures.PickPictureForOrientation(
                                          records[slot].seaOrientation));
        map.m_ucType[slot] = NextRandomType(map);
        CountType(map, map.m_ucType[slot]);
        --remaining;
    }
    doc.ModelChanged();
}

bool DistributeRemainingProductions(CTessaroDoc& doc, RandomSource& random) {
    MapState& map = doc.MutableState();
    for (int g = 0; g < kGoodCount; ++g) {
        for (ProductionKind kind : {ProductionKind::Effective, ProductionKind::Normal}) {
            if (HandOut(map, g, kind, random))
                continue;
            // ModelChanged runs before the message so that the productions already handed out are
            // shown; the remaining goods and kinds are left as they are.
            doc.ModelChanged();
            const int text = kind == ProductionKind::Effective ? 13 : 15;
            doc.GetPrompter().Message(EditorString("g_mainFrmMes", text),
                                      EditorString("g_mainFrmMes", text + 1),
                                      Prompter::Icon::Exclamation);
            return false;
        }
    }
    doc.ModelChanged();
    return true;
}
