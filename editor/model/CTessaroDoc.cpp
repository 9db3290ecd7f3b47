/*
 * Implements the document's queries and edits over one MapState. Queries check town and good
 * indices and answer a neutral value (0, empty, NoType, kNoPicture) for those out of range.
 * Production edits go through a TownDraft built from the map, and only the changed row and budget
 * arrays are copied back, so assignments and budgets stay together. RemoveTown and CommitTown save
 * a one-level undo snapshot first. Undo puts the snapshot back, moves the type counts and places
 * the town again when the map allows it. Most edits end in ModelChanged, which calls the observers
 * on a copy of their list.
 */
#include "CTessaroDoc.h"

#include "EditorStrings.h"
#include "Prompter.h"

#include <algorithm>
#include <numeric>

namespace {

bool ValidTown(int town) {
    return town >= 0 && town < kMaxTowns;
}

bool ValidGood(int good) {
    return good >= 0 && good < kGoodCount;
}

} // namespace

CTessaroDoc::CTessaroDoc(Prompter& prompter) : m_prompter(prompter) {
    ResetMap();
}

// The sum of the three type counts, so it is right only while CountType and UncountType run
// whenever a town enters or leaves the system.
std::uint16_t CTessaroDoc::GetInSystemCount() const {
    return static_cast<std::uint16_t>(m_map.m_ucTypeCount[0] + m_map.m_ucTypeCount[1] +
                                      m_map.m_ucTypeCount[2]);
}

int CTessaroDoc::IsInSystem(int town) const {
    return ValidTown(town) ? m_map.m_ucInSystem[town] : 0;
}

std::string_view CTessaroDoc::GetTownName(int town) const {
    return ValidTown(town) ? std::string_view(m_map.m_strName[town]) : std::string_view();
}

std::uint8_t CTessaroDoc::GetTownType(int town) const {
    return ValidTown(town) ? m_map.m_ucType[town] : std::uint8_t{NoType};
}

std::uint8_t CTessaroDoc::GetTownPicture(int town) const {
    return ValidTown(town) ? m_map.m_ucPicture[town] : kNoPicture;
}

std::uint16_t CTessaroDoc::GetEffectiveCount(int town) const {
    return ValidTown(town) ? static_cast<std::uint16_t>(CountFlags(m_map.m_ucEffective[town])) : 0;
}

std::uint16_t CTessaroDoc::GetNormalCount(int town) const {
    return ValidTown(town) ? static_cast<std::uint16_t>(CountFlags(m_map.m_ucNormal[town])) : 0;
}

bool CTessaroDoc::Produces(int town, int good, ProductionKind kind) const {
    return ValidTown(town) && ValidGood(good) && m_map.Row(town, kind)[good] != 0;
}

std::uint8_t CTessaroDoc::GetBudgetLeft(int good, ProductionKind kind) const {
    return ValidGood(good) ? m_map.Left(kind)[good] : 0;
}

std::uint16_t CTessaroDoc::GetAssignedTotal() const {
    std::uint16_t total = 0;
    for (int t = 0; t < kMaxTowns; ++t)
        for (int g = 0; g < kGoodCount; ++g)
            total = static_cast<std::uint16_t>(total + m_map.m_ucEffective[t][g] +
                                               m_map.m_ucNormal[t][g]);
    return total;
}

// Assigned productions plus budgets still open: 12 assigned and 3 left give 15.
std::uint16_t CTessaroDoc::GetProductionTotal() const {
    std::uint16_t total = GetAssignedTotal();
    for (int g = 0; g < kGoodCount; ++g)
        total = static_cast<std::uint16_t>(total + m_map.m_ucEffectiveLeft[g] +
                                           m_map.m_ucNormalLeft[g]);
    return total;
}

int CTessaroDoc::GetExportState() const {
    // Missing towns are reported first: with 9 of 10 towns placed the answer is 1, even if budgets
    // are also left.
    if (GetInSystemCount() < GetTownCount())
        return 1;
    for (int g = 0; g < kGoodCount; ++g)
        if (m_map.m_ucEffectiveLeft[g] > 0 || m_map.m_ucNormalLeft[g] > 0)
            return 2;
    return 0;
}

void CTessaroDoc::ResetMap() {
    m_map = ResetMapState();
    // The snapshot belongs to the map it was taken from: undoing it on the
    // new map would bring back a town of the old one.
    m_undo.valid = false;
}

void CTessaroDoc::SetTownCount(int count, bool force) {
    // The rest of the editor relies on at most 40 towns.
    count = std::clamp(count, 0, kMaxTowns);
    // With force, the budgets are recomputed even when the count is unchanged.
    if (count == m_map.m_ucTownCount && !force)
        return;
    m_map.m_ucTownCount = static_cast<std::uint8_t>(count);
    // Derived from the count: 12 towns give 18000.
    m_map.m_nCountValue = count * 1500;
    RecomputeBudgets();
}

void CTessaroDoc::RecomputeBudgets() {
    ::RecomputeBudgets(m_map);
}

void CTessaroDoc::PlaceTown(int town) {
    // Refused once placed towns reach the town count. The check comes first, so on a full map even
    // an already placed town changes nothing and no observer is told.
    if (GetInSystemCount() >= GetTownCount() || !ValidTown(town))
        return;
    // A town already placed is not counted again; the observers are still told.
    if (!m_map.m_ucInSystem[town]) {
        m_map.m_ucInSystem[town] = 1;
        CountType(m_map, m_map.m_ucType[town]);
    }
    ModelChanged();
}

void CTessaroDoc::UnplaceTown(int town) {
    if (!ValidTown(town))
        return;
    if (m_map.m_ucInSystem[town]) {
        m_map.m_ucInSystem[town] = 0;
        UncountType(m_map, m_map.m_ucType[town]);
    }
    ModelChanged();
}

void CTessaroDoc::RemoveTown(int town) {
    if (!ValidTown(town))
        return;
    // Taken before any change, so Undo sees the town as it was.
    SaveUndoSnapshot(town);
    TownDraft draft = TownDraft::FromMap(m_map, town);
    // Each production goes back through the draft, so its budget left grows again; then the whole
    // budget arrays are copied back.
    for (int g = 0; g < kGoodCount; ++g) {
        draft.RemoveProduction(g, ProductionKind::Effective);
        draft.RemoveProduction(g, ProductionKind::Normal);
    }
    m_map.m_ucEffective[town] = draft.effective;
    m_map.m_ucNormal[town] = draft.normal;
    m_map.m_ucEffectiveLeft = draft.effectiveLeft;
    m_map.m_ucNormalLeft = draft.normalLeft;
    // The name falls back to the string table's default for this slot.
    m_map.m_strName[town] = std::string(EditorString("p_pszNamenStadt", town));
    // Unplacing runs while the old type is still set, so UncountType lowers the right count; the
    // type is cleared afterwards.
    UnplaceTown(town);
    m_map.m_ucType[town] = NoType;
}

AddProductionResult CTessaroDoc::AddProduction(int town, int good, ProductionKind kind) {
    // An invalid town is answered as NoBudget.
    if (!ValidTown(town))
        return AddProductionResult::NoBudget;
    TownDraft draft = TownDraft::FromMap(m_map, town);
    const AddProductionResult result = draft.AddProduction(good, kind, m_prompter);
    // The map changes only on Added; any other result from the draft leaves it as it was.
    if (result == AddProductionResult::Added) {
        m_map.Row(town, kind) = draft.Row(kind);
        m_map.Left(kind) = draft.Left(kind);
        ModelChanged();
    }
    return result;
}

void CTessaroDoc::RemoveProduction(int town, int good, ProductionKind kind) {
    if (!ValidTown(town))
        return;
    TownDraft draft = TownDraft::FromMap(m_map, town);
    // Copied back only when the draft reports a production was removed.
    if (draft.RemoveProduction(good, kind)) {
        m_map.Row(town, kind) = draft.Row(kind);
        m_map.Left(kind) = draft.Left(kind);
        ModelChanged();
    }
}

void CTessaroDoc::CommitTown(int town, std::string_view name, std::uint8_t type,
                             std::uint8_t picture, const TownDraft& edited) {
    if (!ValidTown(town))
        return;
    SaveUndoSnapshot(town);
    m_map.m_ucNormal[town] = edited.normal;
    m_map.m_ucEffective[town] = edited.effective;
    m_map.m_ucNormalLeft = edited.normalLeft;
    m_map.m_ucEffectiveLeft = edited.effectiveLeft;
    m_map.m_strName[town] = std::string(name);
    const std::uint8_t old = m_map.m_ucType[town];
    // Counts move only from a real old type to a different one; a town that was NoType gains no
    // count here.
    if (old != NoType && old != type) {
        UncountType(m_map, old);
        CountType(m_map, type);
    }
    m_map.m_ucType[town] = type;
    m_map.m_ucPicture[town] = picture;
    ModelChanged();
}

void CTessaroDoc::SetTownName(int town, std::string_view name) {
    if (ValidTown(town))
        m_map.m_strName[town] = std::string(name);
}

bool CTessaroDoc::SetTownType(int town, std::uint8_t type) {
    // A placed town's type is counted, so a plain store here would leave the counts out of step.
    if (!ValidTown(town) || m_map.m_ucInSystem[town])
        return false;
    m_map.m_ucType[town] = type;
    return true;
}

void CTessaroDoc::SetTownPicture(int town, std::uint8_t picture) {
    if (ValidTown(town))
        m_map.m_ucPicture[town] = picture;
}

void CTessaroDoc::SetComment(std::string_view text) {
    StoreComment(m_map, text);
}

void CTessaroDoc::SaveUndoSnapshot(int town) {
    if (!ValidTown(town))
        return;
    m_undo.town = town;
    m_undo.type = m_map.m_ucType[town];
    m_undo.picture = m_map.m_ucPicture[town];
    m_undo.name = m_map.m_strName[town];
    m_undo.effective = m_map.m_ucEffective[town];
    m_undo.normal = m_map.m_ucNormal[town];
    // There is one snapshot; a new one replaces the last.
    m_undo.valid = true;
}

// Whether the removed snapshot town may come back; shows the refusal and
// drops the snapshot when it may not.
bool CTessaroDoc::UndoPlacementAllowed() {
    const int count = GetTownCount();
    // Each refusal is a text index in g_stadtMes, and the next index is its caption: a full
    // Hansekontor quota shows texts 13 and 14.
    int refusal = -1;
    // A full map cannot take the town back: PlaceTown would refuse and the
    // town would be left half restored.
    if (GetInSystemCount() >= count)
        refusal = 9;
    else if (m_undo.type == Hansestadt && GetTypeCount(Hansestadt) >= kMaxHansestaedte)
        refusal = 11;
    else if (m_undo.type == Hansekontor && GetTypeCount(Hansekontor) >= kMaxHansekontore)
        refusal = 13;
    else if (m_undo.type == Hansefaktorei &&
             GetTypeCount(Hansefaktorei) >= MaxHansefaktoreien(count))
        refusal = 15;
    if (refusal < 0)
        return true;
    m_prompter.Message(EditorString("g_stadtMes", refusal), EditorString("g_stadtMes", refusal + 1),
                       Prompter::Icon::Information);
    // Dropping the snapshot makes CanUndo false, so the same refusal is not shown again.
    m_undo.valid = false;
    return false;
}

void CTessaroDoc::RestoreProductions(const UndoSnapshot& snapshot) {
    // First returns all the town's current productions to the budgets, then takes back each one
    // the snapshot had.
    TownDraft draft = TownDraft::FromMap(m_map, snapshot.town);
    for (int g = 0; g < kGoodCount; ++g) {
        draft.RemoveProduction(g, ProductionKind::Effective);
        draft.RemoveProduction(g, ProductionKind::Normal);
    }
    // A production handed out elsewhere since has no budget left and stays
    // out, so the budgets keep adding up.
    for (int g = 0; g < kGoodCount; ++g) {
        // If the snapshot had good 3 as effective but another town has since taken the last
        // budget, effectiveLeft[3] is 0 and the good stays off.
        if (snapshot.effective[g] && draft.effectiveLeft[g] > 0) {
            draft.effective[g] = 1;
            --draft.effectiveLeft[g];
        }
        if (snapshot.normal[g] && draft.normalLeft[g] > 0) {
            draft.normal[g] = 1;
            --draft.normalLeft[g];
        }
    }
    m_map.m_ucEffective[snapshot.town] = draft.effective;
    m_map.m_ucNormal[snapshot.town] = draft.normal;
    m_map.m_ucEffectiveLeft = draft.effectiveLeft;
    m_map.m_ucNormalLeft = draft.normalLeft;
}

void CTessaroDoc::Undo() {
    if (!m_undo.valid)
        return;
    const int town = m_undo.town;
    // A placed town only swaps the counted type. A town outside the system is placed again only if
    // its snapshot type is a real one.
    if (!m_map.m_ucInSystem[town]) {
        // A snapshot of a town outside the system has nothing to put back
        // on the map; only its fields are restored.
        if (m_undo.type != NoType) {
            if (!UndoPlacementAllowed())
                return;
            m_map.m_ucInSystem[town] = 1;
            CountType(m_map, m_undo.type);
        }
    } else if (m_map.m_ucType[town] != m_undo.type) {
        UncountType(m_map, m_map.m_ucType[town]);
        CountType(m_map, m_undo.type);
    }
    // Restored in every branch that did not return.
    m_map.m_ucType[town] = m_undo.type;
    m_map.m_ucPicture[town] = m_undo.picture;
    m_map.m_strName[town] = m_undo.name;
    RestoreProductions(m_undo);
    // Undo is one level deep and is used up here.
    m_undo.valid = false;
    ModelChanged();
}

void CTessaroDoc::SetPathName(const std::filesystem::path& path) {
    m_path = path;
    // The title is only the file name: "maps/Karte.tsd" gives "Karte.tsd".
    m_title = path.filename().string();
}

int CTessaroDoc::AddObserver(std::function<void()> observer) {
    m_observers.emplace_back(m_nextObserver, std::move(observer));
    // Handles start at 1 and are never reused.
    return m_nextObserver++;
}

void CTessaroDoc::RemoveObserver(int handle) {
    // An unknown handle removes nothing.
    std::erase_if(m_observers, [handle](const auto& entry) { return entry.first == handle; });
}

void CTessaroDoc::ModelChanged() {
    m_modified = true;
    // A copy, so an observer may remove itself while being told.
    const auto observers = m_observers;
    for (const auto& [handle, observer] : observers)
        observer();
}
