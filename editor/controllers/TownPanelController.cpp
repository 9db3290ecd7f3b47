/*
 * Keeps a working copy of one town: its draft productions and budgets, a copy of every slot's
 * type, and the current picture. That copy reaches the document only through CommitTown. ShowTown
 * and Undo fill it through Adopt. Offers, take-backs, type arrows, picture steps and name edits
 * set m_unsaved, and Commit, Cancel and Remove clear the slot. Switching towns with unsaved edits
 * asks first, and Undo waits until the edits are settled, so the copy is never dropped or
 * overtaken without a word.
 */
#include "TownPanelController.h"

#include "CodePage.h"
#include "EditorStrings.h"
#include "Prompter.h"
#include "StringFormat.h"

#include <utility>

TownPanelController::TownPanelController(CTessaroDoc& doc, Prompter& prompter,
                                         TownPictureList pictures,
                                         std::array<std::uint8_t, kMaxTowns> seaOrientation)
    : m_doc(doc), m_prompter(prompter), m_pictures(std::move(pictures)), m_sea(seaOrientation) {}

// Either answer clears m_unsaved. A yes commits the draft under the shown name, with the working
// type and current picture.
bool TownPanelController::AskToKeep(std::string_view shownName) {
    const std::string question = FormatText(EditorString("g_stadt", 11), {shownName});
    if (!m_prompter.AskYesNo(question, EditorString("g_stadt", 12), Prompter::Icon::Question)) {
        m_unsaved = false;
        return false;
    }
    m_doc.CommitTown(m_slot, shownName, m_workingType, static_cast<std::uint8_t>(Picture()),
                     m_draft);
    m_unsaved = false;
    return true;
}

// The question comes before the range check, so even a switch to kNoTown offers to keep the edits.
// Any slot outside 0..kMaxTowns-1 simply empties the panel.
void TownPanelController::ShowTown(int slot, std::string_view shownName) {
    if (m_unsaved && m_slot != kNoTown)
        AskToKeep(shownName);
    m_unsaved = false;
    if (slot < 0 || slot >= kMaxTowns) {
        m_slot = kNoTown;
        return;
    }
    Adopt(slot);
}

void TownPanelController::Adopt(int slot) {
    m_slot = slot;
    m_draft = TownDraft::FromMap(m_doc.State(), slot);
    // The whole type array is copied so the arrows can count types across the map. After this
    // point it changes only through StoreWorkingType.
    m_types = m_doc.State().m_ucType;
    m_workingType = m_doc.GetTownType(slot);
    int picture = m_doc.GetTownPicture(slot);
    if (picture == kNoPicture) {
        // Chosen once by the sea the slot faces; the choice is no edit of
        // the user's and does not mark the map modified.
        picture = m_pictures.PickPictureForOrientation(m_sea[slot]);
        m_doc.SetTownPicture(slot, static_cast<std::uint8_t>(picture));
    }
    m_pictures.SetCurrent(picture);
    m_unsaved = false;
}

void TownPanelController::NameEdited() {
    if (m_slot != kNoTown)
        m_unsaved = true;
}

// Lists the goods whose flag is set in the chosen row, by ascending good index.
std::vector<int> TownPanelController::Productions(ProductionKind kind) const {
    const ProductionRow& row =
        kind == ProductionKind::Effective ? m_draft.effective : m_draft.normal;
    std::vector<int> goods;
    for (int g = 0; g < kGoodCount; ++g)
        if (row[g])
            goods.push_back(g);
    return goods;
}

// Only a budget above zero offers a good, and the offer carries that budget so OfferedText can
// show it.
std::vector<OfferedGood> TownPanelController::Offered(ProductionKind kind) const {
    const BudgetRow& left =
        kind == ProductionKind::Effective ? m_draft.effectiveLeft : m_draft.normalLeft;
    std::vector<OfferedGood> goods;
    for (int g = 0; g < kGoodCount; ++g)
        if (left[g] > 0)
            goods.push_back({g, left[g]});
    return goods;
}

std::string TownPanelController::OfferedText(const OfferedGood& offered) {
    return FormatText("%s (%i)", {EditorString("g_pszNamenWaaren", offered.good), offered.left});
}

TownPanelController::Offer TownPanelController::OfferGood(int good, ProductionKind kind) {
    if (m_slot == kNoTown)
        return Offer::Ignored;
    // The normal kind's refusal is the panel's notice dialog, not a message
    // of the core, so it is caught before the working copy would show one.
    if (kind == ProductionKind::Normal && CountFlags(m_draft.normal) >= kMaxProductionsPerKind)
        return Offer::NormalLimit;
    // Any result of AddProduction other than Added or LimitReached becomes Ignored and leaves
    // m_unsaved as it was.
    switch (m_draft.AddProduction(good, kind, m_prompter)) {
    case AddProductionResult::Added:
        m_unsaved = true;
        return Offer::Added;
    case AddProductionResult::LimitReached:
        return Offer::EffectiveLimit;
    default:
        return Offer::Ignored;
    }
}

// Returns false both when no town is shown and when RemoveProduction refuses. Only a removal marks
// the copy unsaved.
bool TownPanelController::TakeBack(int good, ProductionKind kind) {
    if (m_slot == kNoTown || !m_draft.RemoveProduction(good, kind))
        return false;
    m_unsaved = true;
    return true;
}

// Counts the working array, so a type chosen with the arrows but not yet committed already counts.
// Values of 3 and above are skipped.
std::array<int, 3> TownPanelController::TypeCounts() const {
    std::array<int, 3> counts{};
    for (std::uint8_t type : m_types)
        if (type < 3)
            ++counts[type];
    return counts;
}

// Steps toward Hansestadt and skips a type that is full. A Kontor becomes a Stadt only below
// kMaxHansestaedte, and a Faktorei tries Kontor first, then Stadt. A town without a type becomes a
// Faktorei, and a Stadt stays. Example: with the Kontore at their limit and the Städte below
// theirs, a Faktorei goes straight to Stadt.
void TownPanelController::TypeLeft() {
    if (m_slot == kNoTown)
        return;
    const auto [h, k, f] = TypeCounts();
    [[maybe_unused]] const int faktoreien = f;
    std::uint8_t type = m_workingType;
    if (type == Hansekontor && h < kMaxHansestaedte)
        type = Hansestadt;
    else if (type == Hansefaktorei && k < kMaxHansekontore)
        type = Hansekontor;
    else if (type == Hansefaktorei && h < kMaxHansestaedte)
        type = Hansestadt;
    else if (type != Hansestadt && type != Hansekontor && type != Hansefaktorei)
        type = Hansefaktorei;
    StoreWorkingType(type);
}

// Steps toward Hansefaktorei, with the Faktorei limit taken from the town count as on the status
// panel. A Stadt tries Kontor, then Faktorei, and a Kontor tries Faktorei. A Faktorei or a town
// without a type stays.
void TownPanelController::TypeRight() {
    if (m_slot == kNoTown)
        return;
    const auto [h, k, f] = TypeCounts();
    [[maybe_unused]] const int hansestaedte = h;
    const int faktoreien = m_doc.GetTownCount() - kMinTownCount;
    std::uint8_t type = m_workingType;
    if (type == Hansestadt && k < kMaxHansekontore)
        type = Hansekontor;
    else if (type == Hansestadt && f < faktoreien)
        type = Hansefaktorei;
    else if (type == Hansekontor && f < faktoreien)
        type = Hansefaktorei;
    StoreWorkingType(type);
}

// Called by both arrows even when the type did not change, so every arrow click marks the copy
// unsaved.
void TownPanelController::StoreWorkingType(std::uint8_t type) {
    m_workingType = type;
    m_types[m_slot] = type;
    m_unsaved = true;
}

// With no town shown, this only reports the picture. Otherwise the list steps among the pictures
// that suit the slot's sea, and any step marks the copy unsaved.
int TownPanelController::StepPicture(int step) {
    if (m_slot == kNoTown)
        return Picture();
    const int sea = m_sea[m_slot];
    const int picture = step > 0 ? m_pictures.NextPictureForOrientation(sea)
                                 : m_pictures.PrevPictureForOrientation(sea);
    m_pictures.SetCurrent(picture);
    m_unsaved = true;
    return Picture();
}

// An empty name is refused before anything is written. After a commit, Cancel clears the slot, and
// the panel holds no town until ShowTown is called again.
bool TownPanelController::Commit(std::string_view name) {
    if (m_slot == kNoTown)
        return false;
    if (name.empty()) {
        m_prompter.Message(EditorString("g_stadtMes", 5), EditorString("g_stadtMes", 6),
                           Prompter::Icon::Information);
        return false;
    }
    m_doc.CommitTown(m_slot, name, m_workingType, static_cast<std::uint8_t>(Picture()), m_draft);
    Cancel();
    return true;
}

void TownPanelController::Cancel() {
    m_unsaved = false;
    m_slot = kNoTown;
}

bool TownPanelController::Remove() {
    if (m_slot == kNoTown)
        return false;
    std::string question(EditorString("g_stadtMes", 2));
    question += "\n\n";
    question += EditorString("g_stadtMes", 3);
    // A no leaves the working copy and its unsaved edits untouched.
    if (!m_prompter.AskYesNo(question, EditorString("g_stadtMes", 4), Prompter::Icon::Question))
        return false;
    m_doc.RemoveTown(m_slot);
    Cancel();
    return true;
}

int TownPanelController::Undo(std::string_view shownName) {
    if (!m_doc.CanUndo())
        return -1;
    // The working copy was made against the map before the undo: committed
    // after it, its budgets would no longer add up; committed before it, its
    // commit would take the undo step's place and the town to restore would
    // be lost. So the undo waits until the edits are settled.
    if (m_unsaved && m_slot != kNoTown) {
        const std::string text = FormatText(
            Utf8ToCodePage("Die Änderungen an %s sind noch nicht übernommen. Bitte zuerst mit "
                           "OK übernehmen oder mit Abbrechen verwerfen, dann rückgängig machen.",
                           static_cast<unsigned>(g_CodePageApp)),
            {shownName});
        m_prompter.Message(text, EditorString("g_stadtMes", 10), Prompter::Icon::Information);
        return -1;
    }
    // The snapshot's town is read before the undo. If that town was out of the system and is still
    // out afterwards, nothing was restored. Otherwise the town is adopted, its fresh copy replaces
    // the old one, and its slot is returned.
    const int town = m_doc.GetUndoSnapshot().town;
    const bool wasInSystem = m_doc.IsInSystem(town);
    m_doc.Undo();
    if (!wasInSystem && !m_doc.IsInSystem(town))
        return -1; // refused with the core's message
    Adopt(town);
    return town;
}
