/*
 * Turns a loaded map into an ordered JSON object for the info command and prints it with its own
 * indenter. MapToJson reads the document's counts, comment and totals, then builds one entry for
 * each town slot, whether or not the town is in the system; Goods lists the good indices a town
 * produces of one kind. FormatJson walks the result recursively. It hands scalars and arrays of
 * plain values to the library's compact dump and lays out everything else one member per line.
 */
#include "MapJson.h"

#include "CodePage.h"
#include "EditorStrings.h"

#include <algorithm>

namespace {

// Document texts are bytes in the editor's code page, and the global g_CodePageApp picks which
// code page they are decoded from.
std::string Utf8(std::string_view text) {
    return CodePageToUtf8(text, static_cast<unsigned>(g_CodePageApp));
}

// Ascending good indices that the town produces for the given kind. A town that produces none gets
// an empty array, so every town entry always has both keys.
nlohmann::ordered_json Goods(const CTessaroDoc& doc, int town, ProductionKind kind) {
    nlohmann::ordered_json goods = nlohmann::ordered_json::array();
    for (int g = 0; g < kGoodCount; ++g)
        if (doc.Produces(town, g, kind))
            goods.push_back(g);
    return goods;
}

} // namespace

nlohmann::ordered_json MapToJson(const CTessaroDoc& doc) {
    const MapState& map = doc.State();
    nlohmann::ordered_json json;
    json["townCount"] = doc.GetTownCount();
    json["inSystemCount"] = doc.GetInSystemCount();
    // Counts for type values 0, 1 and 2, in that order.
    json["typeCounts"] = {doc.GetTypeCount(0), doc.GetTypeCount(1), doc.GetTypeCount(2)};
    json["comment"] = Utf8(doc.GetComment());
    json["effectiveLeft"] = map.m_ucEffectiveLeft;
    json["normalLeft"] = map.m_ucNormalLeft;
    json["productionTotal"] = doc.GetProductionTotal();
    json["assignedTotal"] = doc.GetAssignedTotal();
    json["exportState"] = doc.GetExportState();
    // Every slot from 0 to kMaxTowns - 1 is written, so the array index always equals the slot
    // number.
    nlohmann::ordered_json towns = nlohmann::ordered_json::array();
    for (int t = 0; t < kMaxTowns; ++t) {
        nlohmann::ordered_json town;
        town["slot"] = t;
        town["inSystem"] = doc.IsInSystem(t) != 0;
        town["name"] = Utf8(doc.GetTownName(t));
        town["type"] = doc.GetTownType(t);
        town["picture"] = doc.GetTownPicture(t);
        town["effective"] = Goods(doc, t, ProductionKind::Effective);
        town["normal"] = Goods(doc, t, ProductionKind::Normal);
        towns.push_back(std::move(town));
    }
    json["towns"] = std::move(towns);
    return json;
}

std::string FormatJson(const nlohmann::ordered_json& json, int indent) {
    // Scalars and arrays that hold no object or array go out compact on one line; for example, the
    // goods array [3, 7] becomes "[3,7]". An empty array counts as flat, because none_of over
    // nothing is true.
    const bool flat = !json.is_structured() ||
                      (json.is_array() && std::none_of(json.begin(), json.end(), [](const auto& v) {
                           return v.is_structured();
                       }));
    if (flat)
        return json.dump();
    // Children sit two spaces deeper than this level's closing bracket, and the recursion passes
    // indent + 2 down to them.
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    std::string out = json.is_array() ? "[\n" : "{\n";
    bool first = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        out += first ? "" : ",\n";
        first = false;
        out += inner;
        if (json.is_object())
            out += nlohmann::ordered_json(it.key()).dump() + ": ";
        out += FormatJson(it.value(), indent + 2);
    }
    out +=
        "\n" + std::string(static_cast<std::size_t>(indent), ' ') + (json.is_array() ? "]" : "}");
    return out;
}
