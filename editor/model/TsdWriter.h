// Writes the editor's own map file (.tsd): the whole editor state,
// uncompressed, in the layout with comment.
#pragma once

#include "MapState.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> WriteTsd(const MapState& map);
