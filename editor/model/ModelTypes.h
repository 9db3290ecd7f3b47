// Constants and small types of the map: town slots, goods, town types and
// the limits the editor keeps.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kMaxTowns = 40;
inline constexpr int kGoodCount = 22;
inline constexpr int kMaxHansestaedte = 12;
inline constexpr int kMaxHansekontore = 4;
inline constexpr int kMaxProductionsPerKind = 8;
inline constexpr int kCommentSize = 400;
inline constexpr int kMinTownCount = 16;
inline constexpr int kNewMapTownCount = 20;
inline constexpr std::uint8_t kNoPicture = 255;

enum TownType : std::uint8_t {
    Hansestadt = 0,
    Hansekontor = 1,
    Hansefaktorei = 2,
    NoType = 255,
};

enum class ProductionKind { Effective, Normal };

// Hansefaktoreien a map of `townCount` towns may hold (none below 17 towns).
inline constexpr int MaxHansefaktoreien(int townCount) {
    return townCount > kMinTownCount ? townCount - kMinTownCount : 0;
}

// The picture each slot starts with; 255 means it is chosen later from the
// slot's sea orientation.
inline constexpr std::array<std::uint8_t, kMaxTowns> kDefaultPicture = {
    19, 255, 20,  255, 15,  14, 255, 255, 21, 16,  7, 22, 3,   255, 0,   6, 12,  255, 255, 13,
    10, 255, 255, 11,  255, 8,  2,   255, 1,  255, 5, 17, 255, 255, 255, 4, 255, 18,  23,  9};
