/*
 * Builds what the status panel, the distribution list and the town panel's type line show, reading
 * the document only through its getters. Each function returns plain strings, paired with control
 * ids or gathered into rows, and takes its texts from the EditorString tables by table name and
 * index.
 */
#include "DialogTexts.h"

#include "CTessaroDoc.h"
#include "EditorStrings.h"

#include <algorithm>
#include <cctype>

// The Hansefaktorei limit is the town count minus kMinTownCount, so it rises by one with each town
// above the minimum. The last field is the production total minus what is already assigned.
std::vector<std::pair<int, std::string>> StatusPanelFields(const CTessaroDoc& doc) {
    const auto number = [](int n) { return std::to_string(n); };
    const auto limit = [](int n) { return "/ " + std::to_string(n); };
    const int count = doc.GetTownCount();
    return {
        {1034, number(count)},
        {1035, number(doc.GetTypeCount(Hansestadt))},
        {1047, limit(kMaxHansestaedte)},
        {1038, number(doc.GetTypeCount(Hansekontor))},
        {1048, limit(kMaxHansekontore)},
        {1039, number(doc.GetTypeCount(Hansefaktorei))},
        {1049, limit(count - kMinTownCount)},
        {1036, number(doc.GetProductionTotal())},
        {1037, number(doc.GetProductionTotal() - doc.GetAssignedTotal())},
    };
}

// Entry 0 goes to id 1068, and entries 1 to 5 go to ids 1089 to 1093.
std::vector<std::pair<int, std::string>> StatusPanelLabels() {
    std::vector<std::pair<int, std::string>> labels{
        {1068, std::string(EditorString("g_karteAnz", 0))}};
    for (int i = 1; i <= 5; ++i)
        labels.emplace_back(1088 + i, std::string(EditorString("g_karteAnz", i)));
    return labels;
}

namespace {

// Compares byte by byte after std::tolower, so only letters that tolower maps are treated as
// equal.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// Only slots in the system become rows, and a type of 3 or above gets an empty type text. The
// stable sort keeps slot order among names that differ only in case.
std::vector<DistributionRow> DistributionRows(const CTessaroDoc& doc) {
    std::vector<DistributionRow> rows;
    for (int t = 0; t < kMaxTowns; ++t) {
        if (!doc.IsInSystem(t))
            continue;
        const std::uint8_t type = doc.GetTownType(t);
        rows.push_back({t, std::string(doc.GetTownName(t)),
                        std::string(type < 3 ? EditorString("g_stadtVert", 3 + type) : ""),
                        std::to_string(doc.GetEffectiveCount(t)) + " / " +
                            std::to_string(doc.GetNormalCount(t))});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DistributionRow& a, const DistributionRow& b) {
                         return LessIgnoringCase(a.name, b.name);
                     });
    return rows;
}

std::string TownTypeText(std::uint8_t type) {
    std::string text(EditorString("g_stadt", 10));
    text += ' ';
    if (type < 3)
        text += EditorString("g_cstrStadtTyp", type);
    return text;
}
