#pragma once
// The play time of the pictures a newer-family player shows. The media library reports the
// time its demuxer has reached, ahead of the pictures shown, and for a recording without sound
// only in steps of the samples it reads (a whole second for footage of one picture a second).
// So the player keeps the time itself: from where playing started or a seek landed, it goes
// with the wall clock at the play rate once the first picture from there is on the screen, up
// to the moment of the last picture shown, and it stands still while paused (the pair pauses
// the library while the card holds what it needs next). Every picture the library shows is a
// picture of the recording, whatever it looks like: a parked car at night is the same picture
// for minutes.
//
// Every operation may be called from any thread (the caller's, the library's event and
// video threads); none waits for anything but the clock's own short lock.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

class CVlcPlaybackClock {
public:
    using Clock = std::chrono::steady_clock;

    // A new recording: no time is known until its first picture shows (it starts at 0).
    void Reset();
    // Playing goes on from ms (a seek): the time reads ms until a picture from there shows.
    void Restart(std::int64_t ms);
    // The library paused or stopped: the time stands still where it is.
    void Pause();
    // The library plays again: the time runs from the next picture shown.
    void Resume();
    void SetRate(double rate);
    // The library's video output put a picture on the screen: the time goes on to it.
    void PictureShown();
    // The time now, or none before the recording's first picture.
    std::optional<std::int64_t> Now() const { return NowAt(Clock::now()); }
    std::optional<std::int64_t> NowAt(Clock::time_point now) const;
    // Same, for a picture shown at a given moment (tests drive the clock with these).
    void PictureShownAt(Clock::time_point now);

private:
    std::int64_t TimeAt(Clock::time_point now) const; // with the lock held

    mutable std::mutex m_mutex;
    bool m_known = false;      // a picture of the recording was shown, or a seek named a time
    bool m_running = false;    // the time runs from m_since
    bool m_waiting = true;     // the next picture shown starts it running
    bool m_paused = false;
    std::int64_t m_at = 0;     // the time at m_since, or while it stands still
    Clock::time_point m_since;
    Clock::time_point m_lastPicture; // shown while running: the time goes no further
    double m_rate = 1.0;
};
