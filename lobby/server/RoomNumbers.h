#pragma once

#include "net/Limits.h"

#include <bitset>
#include <cstdint>

// Hands out room numbers. Clients key rooms by the low 8 bits, so no two
// rooms that exist at once share their low byte, and no low byte is 0.
// Numbers keep counting upwards rather than being reused at once, so a late
// request for a room that was closed does not land in a new room; the
// numbers ever given out tell "closed" from "never existed".
class RoomNumbers {
public:
    RoomNumbers();

    // A number whose low byte is free, or 0 when all 255 are taken.
    std::uint16_t Take();
    // Marks a fixed number (the default channel) as taken.
    void TakeFixed(std::uint16_t number);
    void Release(std::uint16_t number);

    bool WasIssued(std::uint16_t number) const { return m_issued.test(number); }

private:
    std::bitset<limits::kRoomKeys> m_keysInUse;
    std::bitset<65536> m_issued;
    std::uint16_t m_next = 2;
};
