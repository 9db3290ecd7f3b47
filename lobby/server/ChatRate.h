#pragma once

#include <chrono>
#include <cstdint>

// Flood control for one client: a token bucket that refills `perSecond`
// lines each second up to `burst`.
class ChatRate {
public:
    using Clock = std::chrono::steady_clock;

    ChatRate() = default;
    ChatRate(std::uint32_t perSecond, std::uint32_t burst, Clock::time_point now)
        : m_perSecond(perSecond), m_burst(burst), m_tokens(burst), m_last(now) {}

    // True when one more line may go now (and takes it).
    bool Take(Clock::time_point now) {
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        if (seconds > 0)
            m_tokens += seconds * m_perSecond;
        if (m_tokens > m_burst)
            m_tokens = m_burst;
        if (m_tokens < 1.0)
            return false;
        m_tokens -= 1.0;
        return true;
    }

private:
    std::uint32_t m_perSecond = 1;
    std::uint32_t m_burst = 1;
    double m_tokens = 0;
    Clock::time_point m_last{};
};
