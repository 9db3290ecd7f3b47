// The town description panel's working copy of one town and its rules:
// productions offered and taken back, the type arrows, the picture chosen by
// the sea orientation, and OK, Cancel, remove and undo. Edits change only the
// working copy until they are committed to the document.
#pragma once

#include "CTessaroDoc.h"
#include "TownTables.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Prompter;

struct OfferedGood {
    int good = 0;
    int left = 0; // remaining budget of that kind
};

class TownPanelController {
public:
    static constexpr int kNoTown = 255;

    enum class Offer {
        Added,
        Ignored,        // no budget, or the town has the good (or its 1/17 partner)
        EffectiveLimit, // the ninth effective production: the core's message was shown
        NormalLimit,    // the ninth normal production: the caller shows notice 147
    };

    // `seaOrientation` of each slot (0..7) chooses the pictures a slot may take.
    TownPanelController(CTessaroDoc& doc, Prompter& prompter, TownPictureList pictures,
                        std::array<std::uint8_t, kMaxTowns> seaOrientation);

    // Fills the working copy from `slot`, or forgets the town with 255. With
    // unsaved edits, first asks whether to keep them; `shownName` is the name
    // field's text (editor code page), which the question names and a yes
    // commits.
    void ShowTown(int slot, std::string_view shownName);
    int Slot() const { return m_slot; }
    bool Unsaved() const { return m_unsaved; }
    // Name edits count as unsaved changes, so that switching towns asks.
    void NameEdited();

    // Goods the working copy produces in that kind, in good order.
    std::vector<int> Productions(ProductionKind kind) const;
    // Goods with budget left in that kind, in good order.
    std::vector<OfferedGood> Offered(ProductionKind kind) const;
    // "name (left)" as the offered lists show it.
    static std::string OfferedText(const OfferedGood& offered);

    // A double click on an offered good.
    Offer OfferGood(int good, ProductionKind kind);
    // A double click on one of the town's productions; false when the town
    // does not have it.
    bool TakeBack(int good, ProductionKind kind);

    // The type arrows within the limits of the map.
    void TypeLeft();
    void TypeRight();
    std::uint8_t WorkingType() const { return m_workingType; }

    // The picture spin: a positive step moves to the next picture that suits
    // the slot's sea, any other step to the previous one. Answers the picture.
    int StepPicture(int step);
    int Picture() const { return m_pictures.Current(); }
    const TownPictureList& Pictures() const { return m_pictures; }

    // OK: false, with the core's message, for an empty name; otherwise the
    // town is written back.
    bool Commit(std::string_view name);
    void Cancel();
    // Asks first; true when the town was removed (the working copy is gone).
    bool Remove();
    // The document's undo. Refused with a message while the working copy
    // holds unsaved edits (nothing changes, the undo step stays). Answers
    // the slot shown afterwards, or -1 when nothing was undone.
    int Undo(std::string_view shownName);

private:
    bool AskToKeep(std::string_view shownName);
    void Adopt(int slot);
    std::array<int, 3> TypeCounts() const;
    void StoreWorkingType(std::uint8_t type);

    CTessaroDoc& m_doc;
    Prompter& m_prompter;
    TownPictureList m_pictures;
    std::array<std::uint8_t, kMaxTowns> m_sea{};
    int m_slot = kNoTown;
    bool m_unsaved = false;
    TownDraft m_draft;
    std::array<std::uint8_t, kMaxTowns> m_types{};
    std::uint8_t m_workingType = NoType;
};
