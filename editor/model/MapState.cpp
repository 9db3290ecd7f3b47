/*
 * Helpers over the plain MapState: the reset map of a new document, the budget recount that cuts
 * productions to the town count, the type counters and the fixed-size comment buffer.
 */
#include "MapState.h"

#include "Budgets.h"
#include "EditorStrings.h"

#include <algorithm>
#include <cstring>
#include <numeric>

MapState ResetMapState() {
    MapState map;
    for (int t = 0; t < kMaxTowns; ++t) {
        map.m_strName[t] = std::string(EditorString("p_pszNamenStadt", t));
        map.m_ucType[t] = NoType;
        map.m_ucPicture[t] = kDefaultPicture[t];
    }
    return map;
}

void RecomputeBudgets(MapState& map) {
    for (int g = 0; g < kGoodCount; ++g) {
        map.m_ucEffectiveLeft[g] = EffectiveBudget(map.m_ucTownCount, g);
        map.m_ucNormalLeft[g] = NormalBudget(map.m_ucTownCount, g);
    }
    // Slots are walked in order 0 to 39, so earlier slots keep their productions. With an
    // effective budget of 2 for a good held by slots 3, 7 and 9, slot 9 loses it.
    for (int t = 0; t < kMaxTowns; ++t) {
        ProductionRow& effective = map.m_ucEffective[t];
        ProductionRow& normal = map.m_ucNormal[t];
        if (!map.m_ucInSystem[t]) {
            effective.fill(0);
            normal.fill(0);
            continue;
        }
        for (int g = 0; g < kGoodCount; ++g) {
            if (effective[g]) {
                if (map.m_ucEffectiveLeft[g] > 0)
                    --map.m_ucEffectiveLeft[g];
                else
                    effective[g] = 0;
                // Both kinds of one good break the rules; effective wins.
                normal[g] = 0;
            } else if (normal[g]) {
                if (map.m_ucNormalLeft[g] > 0)
                    --map.m_ucNormalLeft[g];
                else
                    normal[g] = 0;
            }
        }
    }
}

void CountType(MapState& map, std::uint8_t type) {
    // NoType (255) and any other value of 3 or more are ignored, which keeps the index inside the
    // three counters.
    if (type < 3)
        ++map.m_ucTypeCount[type];
}

void UncountType(MapState& map, std::uint8_t type) {
    if (type < 3 && map.m_ucTypeCount[type] > 0)
        --map.m_ucTypeCount[type];
}

int CountFlags(const ProductionRow& row) {
    return static_cast<int>(std::count_if(row.begin(), row.end(), [](auto f) { return f != 0; }));
}

std::string_view CommentText(const MapState& map) {
    const char* begin = map.m_szComment.data();
    const char* end = std::find(begin, begin + kCommentSize, '\0');
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

void StoreComment(MapState& map, std::string_view text) {
    // Zero-filling first and copying at most 399 bytes leaves the last byte zero, so the stored
    // comment ends inside the buffer.
    map.m_szComment.fill('\0');
    const std::size_t n = std::min<std::size_t>(text.size(), kCommentSize - 1);
    std::memcpy(map.m_szComment.data(), text.data(), n);
}
