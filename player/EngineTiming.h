#pragma once
// How a family's engine keeps time, and so how the pair is halted, followed and ended.
// The older family's engine is synchronous: its state changes with each command and its
// position is polled. The newer family's engine works on its own thread: it opens a
// recording a moment later, reports its time and its end itself, and changes state a moment
// after a command.

#include <cstdint>

struct EngineTiming {
    // The engine reports its play position, its opening and its end in events (and its
    // state follows a command only a moment later); otherwise it is polled.
    bool reportsTime;
    // Halted for the next recording by Stop; otherwise by Pause.
    bool haltsByStop;
    // FastForward past the end stops this far before it.
    std::int64_t fastForwardEndMarginMs;
    // A 3-second step pauses the engine for the jump and resumes it after.
    bool pausesForStep;
    // The volume set when the window opens its first recording; -1: none.
    int firstOpenVolume;

    static const EngineTiming kPolled;     // the older family's
    static const EngineTiming kTimeEvents; // the newer family's
};
