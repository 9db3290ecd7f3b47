/*
 * Take walks m_next upwards, wrapping from 0xFFFF to 1, to the next number whose low byte no live
 * room holds; Release frees only the low byte, while m_issued remembers every number ever handed
 * out.
 */
#include "RoomNumbers.h"

RoomNumbers::RoomNumbers() {
    m_keysInUse.set(0); // low byte 0 is never handed out
}

std::uint16_t RoomNumbers::Take() {
    if (m_keysInUse.all())
        return 0;
    for (;;) {
        const std::uint16_t number = m_next;
        m_next = static_cast<std::uint16_t>(m_next == 0xFFFF ? 1 : m_next + 1);
        if (!m_keysInUse.test(number & 0xFF)) {
            TakeFixed(number);
            return number;
        }
    }
}

void RoomNumbers::TakeFixed(std::uint16_t number) {
    m_keysInUse.set(number & 0xFF);
    m_issued.set(number);
}

void RoomNumbers::Release(std::uint16_t number) {
    if (number & 0xFF)
        m_keysInUse.reset(number & 0xFF);
}
