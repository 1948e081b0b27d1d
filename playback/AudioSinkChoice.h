#pragma once
// Which GStreamer element renders the sound of every older-family graph, chosen once per
// process. GStreamer's own automatic sink tries every sound output it knows each time a graph
// opens a recording, and where none works (a machine without sound card or sound server) each
// of those tries writes the sound libraries' complaints to stderr, nine lines a recording.
// Chosen once, the sound device is asked once (CSoundDevice): where nothing answers, every
// graph renders into a silent sink that keeps time; otherwise into the sink of highest rank
// that opened its device.

#include <string>

class CAudioSinkChoice {
public:
    // The silent sink: takes the sound and drops it, on time.
    static constexpr const char* kSilentSink = "fakesink";

    // The factory name of the sink every graph makes. The first caller chooses, on its thread
    // (the players choose when their graph is built, as the window is made); later callers
    // get that choice. Any thread.
    static std::string Factory();

    // How the sink is chosen: a probe returns a factory name. Tests count or replace it; null
    // puts back the program's own (FindSink). The next Factory() chooses again.
    using Probe = std::string (*)();
    static void SetProbe(Probe probe);

    // The program's own choice: the sink named in GST_AUDIOSINK when set (tests and
    // measurements name a silent one); the silent sink when no sound device answers;
    // otherwise the audio sink of highest rank that opens its device, as the automatic sink
    // would find it; the silent sink when none does.
    static std::string FindSink();
};
