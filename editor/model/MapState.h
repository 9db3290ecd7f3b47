// The data of one map, as CTessaroDoc holds it and the file formats read and
// write it. Plain data: the rules live in CTessaroDoc and the helpers below.
#pragma once

#include "ModelTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using ProductionRow = std::array<std::uint8_t, kGoodCount>;
using BudgetRow = std::array<std::uint8_t, kGoodCount>;

struct MapState {
    BudgetRow m_ucEffectiveLeft{};
    BudgetRow m_ucNormalLeft{};
    std::array<ProductionRow, kMaxTowns> m_ucEffective{};
    std::array<ProductionRow, kMaxTowns> m_ucNormal{};
    std::array<std::uint8_t, kMaxTowns> m_ucInSystem{};
    // Byte strings in the editor's code page.
    std::array<std::string, kMaxTowns> m_strName;
    std::array<std::uint8_t, kMaxTowns> m_ucType{};
    std::array<std::uint8_t, kMaxTowns> m_ucPicture{};
    std::array<std::uint8_t, 3> m_ucTypeCount{};
    std::array<char, kCommentSize> m_szComment{};
    std::int32_t m_nCountValue = 0;
    std::uint8_t m_ucTownCount = 0;

    const ProductionRow& Row(int town, ProductionKind kind) const {
        return kind == ProductionKind::Effective ? m_ucEffective[town] : m_ucNormal[town];
    }
    ProductionRow& Row(int town, ProductionKind kind) {
        return kind == ProductionKind::Effective ? m_ucEffective[town] : m_ucNormal[town];
    }
    const BudgetRow& Left(ProductionKind kind) const {
        return kind == ProductionKind::Effective ? m_ucEffectiveLeft : m_ucNormalLeft;
    }
    BudgetRow& Left(ProductionKind kind) {
        return kind == ProductionKind::Effective ? m_ucEffectiveLeft : m_ucNormalLeft;
    }
};

// A map as a new document starts: no towns, default names (from the string
// table), default pictures, empty comment.
MapState ResetMapState();

// Budgets of the town count, consumed by the productions in slot order;
// productions that no longer fit are dropped.
void RecomputeBudgets(MapState& map);

// Type counts move only for the three real types; NoType is never counted.
void CountType(MapState& map, std::uint8_t type);
void UncountType(MapState& map, std::uint8_t type);

// Number of set flags in a row.
int CountFlags(const ProductionRow& row);

// The comment up to its terminating zero (at most 399 bytes).
std::string_view CommentText(const MapState& map);
// Stores at most 399 bytes and zero-fills the rest.
void StoreComment(MapState& map, std::string_view text);
