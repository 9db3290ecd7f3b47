/*
 * Checks a MapState against the model's rules and returns one message per broken rule. ValidateMap
 * runs four checks in a fixed order. Each check writes through a shared Lines collector, which
 * formats the line in German or English and turns slot, good and type numbers into readable names.
 * The map is only read, so the order of the lines follows the order of the checks and slots.
 */
#include "MapValidator.h"

#include "Budgets.h"
#include "CodePage.h"
#include "EditorStrings.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace {

class Lines {
public:
    Lines(const MapState& map, ValidationLanguage language)
        : german(language == ValidationLanguage::German), m_map(map) {}
    // The editor's form names towns, goods and types as the user sees them.
    const bool german;

    // Lines are formatted into a 512-byte buffer; vsnprintf cuts longer text there, so an overlong
    // line is truncated rather than lost.
    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        m_lines.emplace_back(line);
    }
    std::vector<std::string> Take() { return std::move(m_lines); }

    // UTF-8 names from the string table and the map, in the editor's code
    // page there.
    std::string Town(int t) const {
        // German lines show the slot number with the name converted from the editor's code page,
        // as in Platz 3 followed by the name in parentheses.
        return "Platz " + std::to_string(t) + " (" + Utf8(m_map.m_strName[t]) + ")";
    }
    std::string Good(int g) const { return Named("g_pszNamenWaaren", g, "Ware "); }
    std::string Type(int type) const { return Named("g_cstrStadtTyp", type, "Typ "); }

private:
    static std::string Utf8(std::string_view text) {
        return CodePageToUtf8(text, static_cast<unsigned>(g_CodePageApp));
    }
    static std::string Named(const char* key, int index, const char* fallback) {
        // A negative index skips the lookup; an empty table entry falls back to the prefix and the
        // number, for example Ware 5.
        const std::string_view name = index >= 0 ? EditorString(key, index) : std::string_view();
        return name.empty() ? fallback + std::to_string(index) : Utf8(name);
    }

    const MapState& m_map;
    std::vector<std::string> m_lines;
};

void CheckTowns(const MapState& map, Lines& out) {
    for (int t = 0; t < kMaxTowns; ++t) {
        const int type = map.m_ucType[t];
        // Real types are 0 to 2; anything else, NoType included, counts as untyped for the
        // in-system check.
        const bool typed = type < 3;
        if (map.m_ucInSystem[t] && !typed) {
            if (out.german)
                out.Add("Stadttyp: %s ist im System ohne gültigen Typ (%d)", out.Town(t).c_str(),
                        type);
            else
                out.Add("town type: slot %d is in the system with type %d", t, type);
        }
        // A slot outside the system may add both of the following lines.
        if (!map.m_ucInSystem[t] && type != NoType) {
            if (out.german)
                out.Add("Stadttyp: %s ist nicht im System, hat aber einen Typ (%d)",
                        out.Town(t).c_str(), type);
            else
                out.Add("town type: slot %d is outside the system with type %d", t, type);
        }
        if (!map.m_ucInSystem[t] &&
            (CountFlags(map.m_ucEffective[t]) > 0 || CountFlags(map.m_ucNormal[t]) > 0)) {
            if (out.german)
                out.Add("Produktionen: %s ist nicht im System, hat aber Produktionen",
                        out.Town(t).c_str());
            else
                out.Add("productions: slot %d is outside the system and has productions", t);
        }
    }
}

void CheckTypeCounts(const MapState& map, Lines& out) {
    std::array<int, 3> actual{};
    // Only in-system slots with a real type are counted; these are the numbers the stored counters
    // are compared with.
    for (int t = 0; t < kMaxTowns; ++t)
        if (map.m_ucInSystem[t] && map.m_ucType[t] < 3)
            ++actual[map.m_ucType[t]];
    int sum = 0;
    for (int type = 0; type < 3; ++type) {
        sum += map.m_ucTypeCount[type];
        if (actual[type] == map.m_ucTypeCount[type])
            continue;
        if (out.german)
            out.Add("Typenzahl: %s ist %d-mal gezählt, %d Städte im System haben den Typ",
                    out.Type(type).c_str(), map.m_ucTypeCount[type], actual[type]);
        else
            out.Add("type count: type %d is counted %d times, %d towns in the system have it", type,
                    map.m_ucTypeCount[type], actual[type]);
    }
    // The sum is taken over the stored counters, not over the counted slots.
    if (sum > map.m_ucTownCount)
        out.Add(out.german ? "Städteanzahl: %d Städte im System, mehr als die Städteanzahl %d"
                           : "town count: %d towns in the system, above the town count %d",
                sum, map.m_ucTownCount);
    if (map.m_ucTownCount > kMaxTowns)
        out.Add(out.german ? "Städteanzahl: %d ist mehr als %d" : "town count: %d is above %d",
                map.m_ucTownCount, kMaxTowns);
    // The Hansefaktorei limit depends on the town count: 20 towns allow 4, and 16 or fewer allow
    // none.
    const std::array<int, 3> limits = {kMaxHansestaedte, kMaxHansekontore,
                                       MaxHansefaktoreien(map.m_ucTownCount)};
    for (int type = 0; type < 3; ++type) {
        if (actual[type] <= limits[type])
            continue;
        if (out.german)
            out.Add("Typgrenze: %d Städte vom Typ %s im System, höchstens %d", actual[type],
                    out.Type(type).c_str(), limits[type]);
        else
            out.Add("type limit: %d towns of type %d in the system, at most %d", actual[type], type,
                    limits[type]);
    }
}

void CheckBudget(Lines& out, int g, bool effective, int left, int handedOut, int budget) {
    // Left plus handed out must equal the full budget: a budget of 3 with 1 left needs exactly 2
    // producing slots.
    if (left + handedOut == budget)
        return;
    if (out.german)
        out.Add("Budget: %s %s: %d frei + %d vergeben, Budget %d", out.Good(g).c_str(),
                effective ? "effektiv" : "normal", left, handedOut, budget);
    else
        out.Add("budget: good %d %s: %d left + %d handed out, budget %d", g,
                effective ? "effective" : "normal", left, handedOut, budget);
}

void CheckBudgets(const MapState& map, Lines& out) {
    for (int g = 0; g < kGoodCount; ++g) {
        int effective = 0, normal = 0;
        // All 40 slots are counted here, whether in the system or not.
        for (int t = 0; t < kMaxTowns; ++t) {
            effective += map.m_ucEffective[t][g] != 0;
            normal += map.m_ucNormal[t][g] != 0;
        }
        CheckBudget(out, g, true, map.m_ucEffectiveLeft[g], effective,
                    EffectiveBudget(map.m_ucTownCount, g));
        CheckBudget(out, g, false, map.m_ucNormalLeft[g], normal,
                    NormalBudget(map.m_ucTownCount, g));
    }
}

void CheckProductionLimit(Lines& out, int t, bool effective, int count) {
    // Exactly 8 of a kind is allowed; 9 is the first count reported.
    if (count <= kMaxProductionsPerKind)
        return;
    if (out.german)
        out.Add("Produktionsgrenze: %s hat %d %s Produktionen, höchstens %d", out.Town(t).c_str(),
                count, effective ? "effektive" : "normale", kMaxProductionsPerKind);
    else
        out.Add("production limit: slot %d has %d %s productions, at most %d", t, count,
                effective ? "effective" : "normal", kMaxProductionsPerKind);
}

void CheckProductions(const MapState& map, Lines& out) {
    for (int t = 0; t < kMaxTowns; ++t) {
        for (int g = 0; g < kGoodCount; ++g) {
            // Only goods set in both rows of a slot are reported. The per-kind limit is checked
            // once per slot, after its goods.
            if (!map.m_ucEffective[t][g] || !map.m_ucNormal[t][g])
                continue;
            if (out.german)
                out.Add("Beide Arten: %s erzeugt %s effektiv und normal", out.Town(t).c_str(),
                        out.Good(g).c_str());
            else
                out.Add("both kinds: slot %d produces good %d effective and normal", t, g);
        }
        CheckProductionLimit(out, t, true, CountFlags(map.m_ucEffective[t]));
        CheckProductionLimit(out, t, false, CountFlags(map.m_ucNormal[t]));
    }
}

} // namespace

std::vector<std::string> ValidateMap(const MapState& map, ValidationLanguage language) {
    // The collector keeps a reference to the map for names, so it must not outlive the call; its
    // lines are moved out at the end.
    Lines out(map, language);
    CheckTowns(map, out);
    CheckTypeCounts(map, out);
    CheckBudgets(map, out);
    CheckProductions(map, out);
    return out.Take();
}
