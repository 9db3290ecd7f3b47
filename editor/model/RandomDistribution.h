// The two edit commands that finish a map at random: the remaining towns
// into free slots, and the remaining productions to the towns in the system,
// both within the model's limits.
#pragma once

#include "TownTables.h"

class CTessaroDoc;
class Prompter;
class RandomSource;

// The questions the commands start with; false for no.
bool ConfirmDistributeTowns(Prompter& prompter);
bool ConfirmDistributeProductions(Prompter& prompter);

// Places towns in random free slots until the map holds as many towns as its
// town count: Hansestädte first, then Hansekontore, then Hansefaktoreien.
// A slot keeps its name; its picture is its default or, failing that, the
// first one facing its sea.
void DistributeRemainingTowns(CTessaroDoc& doc, RandomSource& random, const TownRecords& records,
                              const TownPictureList& pictures);

// Hands out every remaining production, good by good, effective before
// normal. False when the towns in the system cannot take a good's remaining
// budget; the failure's message is shown and what was handed out stays.
bool DistributeRemainingProductions(CTessaroDoc& doc, RandomSource& random);
