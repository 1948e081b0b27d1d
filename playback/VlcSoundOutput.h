#pragma once
// Which sound output the media library is to use, chosen once per process by looking for a
// sound device that answers. Left to itself, the library tries its outputs again for every
// block of sound it decodes, and where none works (a machine without sound card or sound
// server) that costs CPU and, through the sound library, floods stderr. Where nothing
// answers, the library gets its silent output: the video plays, without sound, on the
// silent output's clock.
//
// The sound library (ALSA) writes its errors to stderr itself; once asked, its errors go to
// the program's log instead (CVlcLog), for every user of it in the process.

#include <string>
#include <vector>

class CVlcSoundOutput {
public:
    // The library's options for the chosen output: none when a sound server answers (the
    // library's own order then starts with it), "--aout=alsa" when only the sound card
    // answers, "--aout=dummy" when nothing does.
    static std::vector<std::string> Options();

    // Whether a PulseAudio (or PipeWire) server takes connections.
    static bool SoundServerAnswers();
    // Whether the sound library's default playback device opens.
    static bool SoundCardAnswers();
};
