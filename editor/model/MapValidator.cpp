#include "MapValidator.h"

#include "Budgets.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace {

class Lines {
public:
    explicit Lines(ValidationLanguage language) : german(language == ValidationLanguage::German) {}
    // Picks the line's form; both are checked as formats by the compiler.
    const bool german;

    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        m_lines.emplace_back(line);
    }
    std::vector<std::string> Take() { return std::move(m_lines); }

private:
    std::vector<std::string> m_lines;
};

void CheckTowns(const MapState& map, Lines& out) {
    const bool de = out.german;
    for (int t = 0; t < kMaxTowns; ++t) {
        const int type = map.m_ucType[t];
        const bool typed = type < 3;
        if (map.m_ucInSystem[t] && !typed)
            out.Add(de ? "Stadttyp: Platz %d ist im System und hat den Typ %d"
                       : "town type: slot %d is in the system with type %d",
                    t, type);
        if (!map.m_ucInSystem[t] && type != NoType)
            out.Add(de ? "Stadttyp: Platz %d ist nicht im System, hat aber den Typ %d"
                       : "town type: slot %d is outside the system with type %d",
                    t, type);
        if (!map.m_ucInSystem[t] &&
            (CountFlags(map.m_ucEffective[t]) > 0 || CountFlags(map.m_ucNormal[t]) > 0))
            out.Add(de ? "Produktionen: Platz %d ist nicht im System, hat aber Produktionen"
                       : "productions: slot %d is outside the system and has productions",
                    t);
    }
}

void CheckTypeCounts(const MapState& map, Lines& out) {
    const bool de = out.german;
    std::array<int, 3> actual{};
    for (int t = 0; t < kMaxTowns; ++t)
        if (map.m_ucInSystem[t] && map.m_ucType[t] < 3)
            ++actual[map.m_ucType[t]];
    int sum = 0;
    for (int type = 0; type < 3; ++type) {
        sum += map.m_ucTypeCount[type];
        if (actual[type] != map.m_ucTypeCount[type])
            out.Add(de ? "Typenzahl: Typ %d ist %d-mal gezählt, %d Städte im System haben ihn"
                       : "type count: type %d is counted %d times, %d towns in the system have it",
                    type, map.m_ucTypeCount[type], actual[type]);
    }
    if (sum > map.m_ucTownCount)
        out.Add(de ? "Städteanzahl: %d Städte im System, mehr als die Städteanzahl %d"
                   : "town count: %d towns in the system, above the town count %d",
                sum, map.m_ucTownCount);
    if (map.m_ucTownCount > kMaxTowns)
        out.Add(de ? "Städteanzahl: %d ist mehr als %d" : "town count: %d is above %d",
                map.m_ucTownCount, kMaxTowns);
    const std::array<int, 3> limits = {kMaxHansestaedte, kMaxHansekontore,
                                       MaxHansefaktoreien(map.m_ucTownCount)};
    for (int type = 0; type < 3; ++type)
        if (actual[type] > limits[type])
            out.Add(de ? "Typgrenze: %d Städte vom Typ %d im System, höchstens %d"
                       : "type limit: %d towns of type %d in the system, at most %d",
                    actual[type], type, limits[type]);
}

void CheckBudgets(const MapState& map, Lines& out) {
    const bool de = out.german;
    for (int g = 0; g < kGoodCount; ++g) {
        int effective = 0, normal = 0;
        for (int t = 0; t < kMaxTowns; ++t) {
            effective += map.m_ucEffective[t][g] != 0;
            normal += map.m_ucNormal[t][g] != 0;
        }
        const int effectiveBudget = EffectiveBudget(map.m_ucTownCount, g);
        const int normalBudget = NormalBudget(map.m_ucTownCount, g);
        if (map.m_ucEffectiveLeft[g] + effective != effectiveBudget)
            out.Add(de ? "Budget: Ware %d effektiv: %d frei + %d vergeben, Budget %d"
                       : "budget: good %d effective: %d left + %d handed out, budget %d",
                    g, map.m_ucEffectiveLeft[g], effective, effectiveBudget);
        if (map.m_ucNormalLeft[g] + normal != normalBudget)
            out.Add(de ? "Budget: Ware %d normal: %d frei + %d vergeben, Budget %d"
                       : "budget: good %d normal: %d left + %d handed out, budget %d",
                    g, map.m_ucNormalLeft[g], normal, normalBudget);
    }
}

void CheckProductions(const MapState& map, Lines& out) {
    const bool de = out.german;
    for (int t = 0; t < kMaxTowns; ++t) {
        for (int g = 0; g < kGoodCount; ++g)
            if (map.m_ucEffective[t][g] && map.m_ucNormal[t][g])
                out.Add(de ? "Beide Arten: Platz %d erzeugt Ware %d effektiv und normal"
                           : "both kinds: slot %d produces good %d effective and normal",
                        t, g);
        const int effective = CountFlags(map.m_ucEffective[t]);
        const int normal = CountFlags(map.m_ucNormal[t]);
        if (effective > kMaxProductionsPerKind)
            out.Add(de ? "Produktionsgrenze: Platz %d hat %d effektive Produktionen, höchstens %d"
                       : "production limit: slot %d has %d effective productions, at most %d",
                    t, effective, kMaxProductionsPerKind);
        if (normal > kMaxProductionsPerKind)
            out.Add(de ? "Produktionsgrenze: Platz %d hat %d normale Produktionen, höchstens %d"
                       : "production limit: slot %d has %d normal productions, at most %d",
                    t, normal, kMaxProductionsPerKind);
    }
}

} // namespace

std::vector<std::string> ValidateMap(const MapState& map, ValidationLanguage language) {
    Lines out(language);
    CheckTowns(map, out);
    CheckTypeCounts(map, out);
    CheckBudgets(map, out);
    CheckProductions(map, out);
    return out.Take();
}
