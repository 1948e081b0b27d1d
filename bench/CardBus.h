#pragma once
// When a card answers each request: one request at a time on the card's bus, in the order they
// come, each taking the card's answer time plus its bytes at the card's transfer rate. Times are
// nanoseconds on any one clock; the caller sleeps until the time it is given.

#include <algorithm>
#include <cstdint>

class CCardBus {
public:
    // bytesPerSecond 0: no limit on the transfer rate.
    CCardBus(std::int64_t answerNs, double bytesPerSecond) : m_answerNs(answerNs), m_bytesPerSecond(bytesPerSecond) {}

    // Takes the bus for a request of `bytes` that comes at `now`: the time it is answered, when
    // every request that came before it has been answered and its own time has passed.
    std::int64_t Take(std::int64_t now, std::uint64_t bytes) { return Take(now, bytes, m_answerNs); }
    // The same for a request the card takes answerNs to answer (a look-up, a listing), not the
    // bus's own answer time.
    std::int64_t Take(std::int64_t now, std::uint64_t bytes, std::int64_t answerNs)
    {
        const std::int64_t start = std::max(now, m_freeAt);
        m_freeAt = start + answerNs + TransferNs(bytes);
        return m_freeAt;
    }

private:
    std::int64_t TransferNs(std::uint64_t bytes) const
    {
        return m_bytesPerSecond > 0 ? std::int64_t(double(bytes) * 1e9 / m_bytesPerSecond) : 0;
    }

    std::int64_t m_answerNs;
    double m_bytesPerSecond;
    std::int64_t m_freeAt = 0;
};
