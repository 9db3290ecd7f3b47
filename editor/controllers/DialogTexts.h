// What the status panel and the town distribution list show of a map. Texts
// are in the editor's code page.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CTessaroDoc;

// The number fields of the status panel by control id, in panel order.
std::vector<std::pair<int, std::string>> StatusPanelFields(const CTessaroDoc& doc);
// Its labels by control id.
std::vector<std::pair<int, std::string>> StatusPanelLabels();

struct DistributionRow {
    int slot = 0;
    std::string name;
    std::string type;
    std::string productions; // "effective / normal"
};

// One row per town in the system, sorted by name (ignoring ASCII case; equal
// names keep slot order).
std::vector<DistributionRow> DistributionRows(const CTessaroDoc& doc);

// The town panel's type line: "Typ: Hansestadt"; only the label for a town
// without a type.
std::string TownTypeText(std::uint8_t type);
