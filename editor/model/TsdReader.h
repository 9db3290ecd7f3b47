// Reads the editor's own map file (.tsd), both the layout with comment and
// the older one without.
#pragma once

#include "MapState.h"

#include <cstdint>
#include <span>

// Replaces `map` with the file's map. False for a file that ends early or
// names more than 40 towns; `map` then holds what was read before the damage
// (never a town count above 40). Budgets are taken as stored, not recomputed.
bool ReadTsd(std::span<const std::uint8_t> bytes, MapState& map);
