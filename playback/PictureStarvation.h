#pragma once
// Whether the older family's pictures starve for the card: its file source's card holds a read
// (the source says so with buffering messages, CardWait::Held) while the video queue behind
// the splitter has run empty. Either alone is no starvation: a card may answer before the
// pictures read ahead run out, and the queue runs empty at the end of a recording, or while a
// jump refills it, with no read held. The pair may also hold the player still while the card
// holds the other recording's reads.
// The streaming threads tell it; the thread that drives the player asks it. Any thread.

#include <mutex>

class CPictureStarvation {
public:
    // Each tells whether the starvation changed with it.
    bool SourceWaits(bool waits) { return Set(&State::sourceWaits, waits); }
    bool QueueEmpty(bool empty) { return Set(&State::queueEmpty, empty); }
    bool PairHolds(bool holds) { return Set(&State::pairHolds, holds); }
    // The card holds the source's read.
    bool SourceWaits() const
    {
        const std::lock_guard lock(m_mutex);
        return m_state.sourceWaits;
    }
    bool Starved() const
    {
        const std::lock_guard lock(m_mutex);
        return m_state.Starved();
    }
    // A recording opens or goes: its source and queue start afresh.
    void Reset()
    {
        const std::lock_guard lock(m_mutex);
        m_state = {};
    }

private:
    struct State {
        bool sourceWaits = false;
        bool queueEmpty = false;
        bool pairHolds = false;
        bool Starved() const { return (sourceWaits && queueEmpty) || pairHolds; }
    };
    bool Set(bool State::*which, bool value)
    {
        const std::lock_guard lock(m_mutex);
        const bool before = m_state.Starved();
        m_state.*which = value;
        return m_state.Starved() != before;
    }

    mutable std::mutex m_mutex;
    State m_state;
};
