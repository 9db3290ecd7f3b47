// Lists every broken rule of a map: towns and types, type counts, budgets,
// goods produced in both kinds and the limits per town and per type. A map
// made only with the editor's operations breaks none; a loaded or imported
// one may.
#pragma once

#include "MapState.h"

#include <string>
#include <vector>

// English for the command-line tool's documented output, German for the
// editor's messages (UTF-8).
enum class ValidationLanguage { English, German };

// One line per broken rule, naming the rule and the slot or good; empty when
// the map keeps them all.
std::vector<std::string> ValidateMap(const MapState& map,
                                     ValidationLanguage language = ValidationLanguage::English);
