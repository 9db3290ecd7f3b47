/*
 * Holds the single program-wide generator as a function-local static and seeds it from the steady
 * clock's milliseconds, cut to 32 bits.
 */
#include "RandomSource.h"

#include <chrono>

GameRandom& ProgramRandom() {
    static GameRandom random;
    return random;
}

void SeedProgramRandom() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    ProgramRandom().Seed(static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}
