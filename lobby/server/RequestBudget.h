#pragma once

#include <chrono>
#include <cstdint>

// What one client may ask of everyone: a token bucket that refills
// `perSecond` requests each second up to `burst`. A request beyond it is
// refused; one that keeps coming runs the bucket into debt, and a client
// that is a whole burst in debt has shown that it will not stop.
class RequestBudget {
public:
    using Clock = std::chrono::steady_clock;
    enum class Verdict { Granted, Refused, Exhausted };

    RequestBudget() = default;
    RequestBudget(std::uint32_t perSecond, std::uint32_t burst, Clock::time_point now)
        : m_perSecond(perSecond), m_burst(burst), m_tokens(burst), m_last(now) {}

    // Takes one request. With `debt`, a refused request still counts.
    Verdict Spend(Clock::time_point now, bool debt) {
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        if (seconds > 0)
            m_tokens += seconds * m_perSecond;
        if (m_tokens > m_burst)
            m_tokens = m_burst;
        if (m_tokens >= 1.0) {
            m_tokens -= 1.0;
            return Verdict::Granted;
        }
        if (!debt)
            return Verdict::Refused;
        m_tokens -= 1.0;
        return m_tokens <= -static_cast<double>(m_burst) ? Verdict::Exhausted : Verdict::Refused;
    }
    // Chat: a refused line is only dropped.
    bool Take(Clock::time_point now) { return Spend(now, false) == Verdict::Granted; }

    // New limits for a running budget; what is saved up beyond the new burst
    // is dropped, a debt stays.
    void Retune(std::uint32_t perSecond, std::uint32_t burst) {
        m_perSecond = perSecond;
        m_burst = burst;
        if (m_tokens > burst)
            m_tokens = burst;
    }

    std::uint32_t PerSecond() const { return m_perSecond; }
    // Whether the bucket has filled up again: nothing spent is remembered.
    bool Full(Clock::time_point now) const {
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        return m_tokens + seconds * m_perSecond >= m_burst;
    }

private:
    std::uint32_t m_perSecond = 1;
    std::uint32_t m_burst = 1;
    double m_tokens = 0;
    Clock::time_point m_last{};
};
