#include "playback/VlcPlaybackClock.h"

#include <algorithm>

namespace {
// Longer than the time between two pictures of a recording that the library plays on from
// what it read ahead.
constexpr auto kPicturesStopped = std::chrono::seconds(1);
} // namespace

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

void CVlcPlaybackClock::PictureShown(bool repeated)
{
    PictureShownAt(Clock::now(), repeated);
}

void CVlcPlaybackClock::SetCardHeld(bool held)
{
    std::lock_guard lock(m_mutex);
    m_cardHeld = held;
    if (held)
        m_heldSincePicture = true;
}

void CVlcPlaybackClock::PictureShownAt(Clock::time_point now, bool repeated)
{
    std::lock_guard lock(m_mutex);
    // A picture shown while paused is the one a seek landed on: the time stays. The library
    // shows its last picture again while the card holds its reads: that is no time going on.
    if (m_paused || (repeated && m_cardHeld))
        return;
    if (m_waiting) {
        m_waiting = false;
        m_running = m_known = true;
        m_since = m_lastPicture = now;
    }
    if (!m_running)
        return;
    // After the card held the library's reads for a while without a picture, the pictures go
    // on where they stopped, and so does the time. The pictures the library still had while the
    // card held its reads come at their own pace, and count as ever.
    if (m_heldSincePicture && now - m_lastPicture > kPicturesStopped) {
        m_at = TimeAt(m_lastPicture);
        m_since = now;
    }
    m_heldSincePicture = m_cardHeld;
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
    const double elapsedMs = std::chrono::duration<double, std::milli>(std::min(now, m_lastPicture) - m_since).count();
    return m_at + std::int64_t(elapsedMs * m_rate);
}
