/*
 * Keeps, per card device, the rates of the last five large reads under one mutex: Note writes the
 * next slot of a ring, and BytesPerSecond returns the middle of the slots filled.
 */
#include "platform/CardSpeed.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace {

struct RecentReads {
    std::array<std::int64_t, 5> bytesPerSecond {};
    std::size_t count = 0; // timed so far; the last ones are in bytesPerSecond
};

std::mutex g_mutex;
std::map<std::uint64_t, RecentReads> g_cards; // by card device

} // namespace

void CCardSpeed::Note(const CCardState::Card& card, std::uint64_t bytes, std::chrono::nanoseconds took)
{
    if (bytes < kLargeRead)
        return;
    // Zero time counts as one nanosecond, which avoids a division by zero; the 1e15 cap keeps the
    // rate within int64.
    const double seconds = std::max(std::chrono::duration<double>(took).count(), 1e-9);
    const auto rate = std::int64_t(std::min(double(bytes) / seconds, 1e15));
    const std::scoped_lock lock(g_mutex);
    RecentReads& reads = g_cards[card.device];
    // count never wraps back, so the sixth read (count 5) overwrites slot 0, the oldest.
    reads.bytesPerSecond[reads.count++ % reads.bytesPerSecond.size()] = rate;
}

std::int64_t CCardSpeed::BytesPerSecond(const CCardState::Card& card)
{
    const std::scoped_lock lock(g_mutex);
    const auto found = g_cards.find(card.device);
    if (found == g_cards.end())
        return 0;
    std::array<std::int64_t, 5> recent = found->second.bytesPerSecond;
    const std::size_t n = std::min(found->second.count, recent.size());
    // With n of 2, index 1 is returned, which is the larger of the two reads.
    std::nth_element(recent.begin(), recent.begin() + std::ptrdiff_t(n / 2), recent.begin() + std::ptrdiff_t(n));
    return recent[n / 2];
}
