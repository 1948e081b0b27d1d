#pragma once
// The one witness of how the card stands with a recording's reads (CardWait), under the block
// file both players read through. The reads report themselves (Asked before a call goes to
// the card, Answered when it came back, from any thread); a thread of the watch's own tells
// each change, once and in order, to `told`:
//   Held      once calls have waited without a break for the held limit,
//   Silent    once they have waited for the silent limit,
//   Answering once none waits any more, after Held or Silent was told.
// A read answered within the held limit tells nothing. No call of `told` comes after the
// destructor returned.

#include "platform/CardAnswer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CCardWaitWatch {
public:
    struct Limits {
        std::chrono::milliseconds held;
        std::chrono::milliseconds silent;
    };
    // The players' limits (CardTimeLimits::kReadHeld, kNoAnswer).
    static Limits PlayerLimits();

    CCardWaitWatch(Limits limits, std::function<void(CardWait)> told);
    ~CCardWaitWatch();
    CCardWaitWatch(const CCardWaitWatch&) = delete;
    CCardWaitWatch& operator=(const CCardWaitWatch&) = delete;

    void Asked();
    void Answered();

private:
    void Watch();

    const Limits m_limits;
    const std::function<void(CardWait)> m_told;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_waiting = 0; // calls asked and not answered
    std::chrono::steady_clock::time_point m_since; // the oldest of them was asked
    CardWait m_state = CardWait::Answering; // as told, or due to be told
    bool m_answerDue = false; // the calls were answered after Held or Silent was told
    bool m_ending = false;
    std::thread m_thread;
};
