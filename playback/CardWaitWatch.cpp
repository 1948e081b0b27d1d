#include "playback/CardWaitWatch.h"

#include "platform/CardTimeLimits.h"

#include <system_error>

CCardWaitWatch::Limits CCardWaitWatch::PlayerLimits()
{
    return {CardTimeLimits::kReadHeld, CardTimeLimits::kNoAnswer};
}

CCardWaitWatch::CCardWaitWatch(Limits limits, std::function<void(CardWait)> told)
    : m_limits(limits), m_told(std::move(told))
{
    try {
        m_thread = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        // Without the thread nothing is told: a card that holds a read is waited for as ever.
    }
}

CCardWaitWatch::~CCardWaitWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CCardWaitWatch::Asked()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting++ > 0)
            return;
        m_since = std::chrono::steady_clock::now();
    }
    m_wake.notify_all();
}

void CCardWaitWatch::Answered()
{
    {
        // Settled here, not when the thread looks: the reader asks the card again at once, and
        // the thread may never find a moment without a call.
        std::lock_guard lock(m_mutex);
        if (--m_waiting > 0 || m_state == CardWait::Answering)
            return;
        m_state = CardWait::Answering;
        m_answerDue = true;
    }
    m_wake.notify_all();
}

void CCardWaitWatch::Watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        CardWait tell = m_state;
        if (m_answerDue) {
            m_answerDue = false;
        } else if (m_waiting > 0 && m_state != CardWait::Silent) {
            // Another call may have been asked since the wait began: the oldest waiting counts.
            const bool held = m_state == CardWait::Held;
            const auto due = m_since + (held ? m_limits.silent : m_limits.held);
            if (std::chrono::steady_clock::now() < due) {
                m_wake.wait_until(lock, due);
                continue;
            }
            m_state = tell = held ? CardWait::Silent : CardWait::Held;
        } else {
            m_wake.wait(lock);
            continue;
        }
        lock.unlock();
        m_told(tell);
        lock.lock();
    }
}
