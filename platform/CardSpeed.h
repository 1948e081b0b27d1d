#pragma once
// How fast each card has lately brought the bytes of its larger reads. A reader that weighs a
// request of its own against reading through the bytes between the parts it needs (the
// telemetry walk) needs the card's transfer rate, and its own small requests cannot tell it:
// they measure the card's answer, and the wait behind the players' reads. The players' reads
// of a recording, large and steady, measure the transfer, so every card file's read of
// kLargeRead bytes or more tells its time here.
//
// A read is timed from its start to its end on the card's worker: on a card shared by several
// readers that includes the wait behind theirs, so the rate is what one reader gets, which is
// what reading through costs the others. Any thread; nothing here asks anything of a card.

#include "platform/CardState.h"

#include <chrono>
#include <cstdint>

class CCardSpeed {
public:
    // Reads this large are mostly transfer on any card, not answer.
    static constexpr std::uint64_t kLargeRead = 64 * 1024;

    // A read on card brought `bytes` in `took`; smaller reads than kLargeRead are not counted.
    static void Note(const CCardState::Card& card, std::uint64_t bytes, std::chrono::nanoseconds took);
    // Bytes a second the card's recent large reads brought: the middle one of the last five,
    // so that one read the page cache gave at once, or one that waited behind a stall, does
    // not swing it. 0 while none was timed.
    static std::int64_t BytesPerSecond(const CCardState::Card& card);
};
