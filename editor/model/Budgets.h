// How many productions of each good and kind a map of n towns has.
#pragma once

#include <cstdint>

// n × share + 0.5, integer part, at least 1; goods 18..21 are fixed.
std::uint8_t EffectiveBudget(int townCount, int good);
// n × share + 0.5, integer part, no lower bound.
std::uint8_t NormalBudget(int townCount, int good);
