/*
 * Keeps the play time under one lock. Reset and Restart set the start time and wait; the first
 * picture shown then starts the time running from that moment. TimeAt adds the wall time since
 * then, scaled by the rate and capped at the last picture shown. Pause folds the time into m_at,
 * and Resume waits for the next picture again.
 */
#include "playback/VlcPlaybackClock.h"

#include <algorithm>

void CVlcPlaybackClock::Reset()
{
    std::lock_guard lock(m_mutex);
    m_known = m_running = m_paused = false;
    m_waiting = true;
    m_at = 0;
}

void CVlcPlaybackClock::Restart(std::int64_t ms)
{
    std::lock_guard lock(m_mutex);
    m_known = true;
    m_running = false;
    m_waiting = true;
    m_at = ms;
}

void CVlcPlaybackClock::Pause()
{
    std::lock_guard lock(m_mutex);
    m_at = TimeAt(Clock::now());
    m_running = m_waiting = false;
    m_paused = true;
}

void CVlcPlaybackClock::Resume()
{
    std::lock_guard lock(m_mutex);
    m_paused = false;
    // Only a clock that is not running waits; a running one keeps its start.
    if (!m_running)
        m_waiting = true;
}

void CVlcPlaybackClock::SetRate(double rate)
{
    std::lock_guard lock(m_mutex);
    // The time so far is that of the last picture shown: the new rate counts from there.
    m_at = TimeAt(Clock::now());
    m_since = m_lastPicture;
    m_rate = rate > 0 ? rate : 1.0;
}

void CVlcPlaybackClock::PictureShown()
{
    PictureShownAt(Clock::now());
}

void CVlcPlaybackClock::PictureShownAt(Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    // A picture shown while paused is the one a seek landed on: the time stays.
    if (m_paused)
        return;
    if (m_waiting) {
        m_waiting = false;
        m_running = m_known = true;
        m_since = m_lastPicture = now;
    }
    if (!m_running)
        return;
    // The max keeps the cap from moving back when a call brings an earlier moment.
    m_lastPicture = std::max(m_lastPicture, now);
}

std::optional<std::int64_t> CVlcPlaybackClock::NowAt(Clock::time_point now) const
{
    std::lock_guard lock(m_mutex);
    if (!m_known)
        return std::nullopt;
    return TimeAt(now);
}

std::int64_t CVlcPlaybackClock::TimeAt(Clock::time_point now) const
{
    if (!m_running)
        return m_at;
    // Worked example: with m_at 5000, rate 2, the last picture 300 ms after m_since, and a query
    // 900 ms after it, the time is 5000 + 300*2 = 5600.
    const double elapsedMs = std::chrono::duration<double, std::milli>(std::min(now, m_lastPicture) - m_since).count();
    return m_at + std::int64_t(elapsedMs * m_rate);
}
