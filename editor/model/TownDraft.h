// The town panel's working copy of one town: its two production rows and the
// map's remaining budgets. Productions are added and taken away here under
// the model's rules and written back with CTessaroDoc::CommitTown.
#pragma once

#include "MapState.h"

class Prompter;

enum class AddProductionResult {
    Added,
    NoBudget,     // nothing of that good and kind is left to hand out
    LimitReached, // the town already has 8 of that kind (the refusal is shown)
    Excluded,     // the town has the good already, or goods 1 and 17 collide
};

struct TownDraft {
    ProductionRow effective{};
    ProductionRow normal{};
    BudgetRow effectiveLeft{};
    BudgetRow normalLeft{};

    static TownDraft FromMap(const MapState& map, int town);

    ProductionRow& Row(ProductionKind kind) {
        return kind == ProductionKind::Effective ? effective : normal;
    }
    BudgetRow& Left(ProductionKind kind) {
        return kind == ProductionKind::Effective ? effectiveLeft : normalLeft;
    }

    AddProductionResult AddProduction(int good, ProductionKind kind, Prompter& prompter);
    // Gives a production back to its budget; false when the town had none.
    bool RemoveProduction(int good, ProductionKind kind);
};
