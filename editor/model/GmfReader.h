// Reads a game map file's block into a map: both the content with comment
// and the older one without.
#pragma once

#include "CTessaroDoc.h"
#include "MapState.h"

#include <cstdint>
#include <span>

// Replaces `map` with the file's map and recomputes its budgets. A block that
// does not decode, or content shorter than its fields, leaves the empty map
// of a new document (Damaged). More than 40 towns keeps only the comment and
// a town count of 40 (TooManyTowns). Entries with a slot index of 40 or more
// are skipped and counted in the report.
GmfImportReport ReadGameMap(std::span<const std::uint8_t> block, MapState& map);
