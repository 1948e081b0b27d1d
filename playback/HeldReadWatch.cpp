#include "playback/HeldReadWatch.h"

#include <system_error>

CHeldReadWatch::CHeldReadWatch(std::chrono::milliseconds limit, std::function<void(bool held)> held)
    : m_limit(limit), m_held(std::move(held))
{
    try {
        m_thread = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        // Without the thread nothing is told: a card that holds a read is waited for as ever.
    }
}

CHeldReadWatch::~CHeldReadWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CHeldReadWatch::Asked()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting++ > 0)
            return;
        m_since = std::chrono::steady_clock::now();
    }
    m_wake.notify_all();
}

void CHeldReadWatch::Answered()
{
    {
        // Told here, not when the thread looks: the reader asks the card again at once, and the
        // thread may never find a moment without a call.
        std::lock_guard lock(m_mutex);
        if (--m_waiting > 0 || !m_told)
            return;
        m_told = false;
        m_answerDue = true;
    }
    m_wake.notify_all();
}

void CHeldReadWatch::Watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        if (m_answerDue) {
            m_answerDue = false;
            lock.unlock();
            m_held(false);
            lock.lock();
        } else if (m_waiting > 0 && !m_told) {
            // Another call may have been asked since the wait began: the oldest waiting counts.
            const std::chrono::steady_clock::time_point due = m_since + m_limit;
            if (std::chrono::steady_clock::now() < due) {
                m_wake.wait_until(lock, due);
                continue;
            }
            m_told = true;
            lock.unlock();
            m_held(true);
            lock.lock();
        } else {
            m_wake.wait(lock);
        }
    }
}
