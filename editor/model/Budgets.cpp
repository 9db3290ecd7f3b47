#include "Budgets.h"

#include "ModelTypes.h"

#include <array>

namespace {

// Per-town shares; a negative effective share marks a fixed budget (its
// magnitude), which goods 18..21 have whatever the town count.
constexpr std::array<double, kGoodCount> kShareEffective = {
    0.15, 0.25, 0.3,  0.3, 0.2,  0.3, 0.3, 0.3, 0.25, 0.25, 0.25,
    0.25, 0.05, 0.25, 0.2, 0.25, 0.3, 0.2, -3,  -3,   -3,   -6};
constexpr std::array<double, kGoodCount> kShareNormal = {
    0.1, 0, 0, 0, 0.15, 0.35, 0.3, 0.4, 0, 0, 0.2, 0.2, 0.05, 0.15, 0.3, 0, 0.1, 0, 0, 0, 0, 0};

std::uint8_t Rounded(int townCount, double share) {
    return static_cast<std::uint8_t>(static_cast<int>(townCount * share + 0.5));
}

} // namespace

std::uint8_t EffectiveBudget(int townCount, int good) {
    const double share = kShareEffective[good];
    if (share < 0)
        return static_cast<std::uint8_t>(-share);
    const std::uint8_t budget = Rounded(townCount, share);
    return budget < 1 ? 1 : budget;
}

std::uint8_t NormalBudget(int townCount, int good) {
    return Rounded(townCount, kShareNormal[good]);
}
