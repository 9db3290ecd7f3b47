// Pseudo-random numbers for the random distribution. The distribution takes
// any source, so tests can inject their own; the program uses GameRandom.
#pragma once

#include <cstdint>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A non-negative number; a choice among n candidates takes it mod n.
    virtual unsigned Next() = 0;
};

// The generator the game's own tools use: a linear congruential generator
// giving 15-bit numbers, seeded once per program run with a millisecond
// timer.
class GameRandom : public RandomSource {
public:
    explicit GameRandom(std::uint32_t seed = 1) : m_state(seed) {}

    void Seed(std::uint32_t seed) { m_state = seed; }
    unsigned Next() override {
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7FFF;
    }

private:
    std::uint32_t m_state;
};

// The one generator of the program run, which both distribution commands
// draw from. SeedProgramRandom seeds it with the system's millisecond timer.
GameRandom& ProgramRandom();
void SeedProgramRandom();
