// Builds the decoded content of a game map file (the layout with comment)
// from a map. The caller compresses it into the file's block.
#pragma once

#include "MapState.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> WriteGameMapContent(const MapState& map);
