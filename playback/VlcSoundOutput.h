#pragma once
// Which sound output the media library is to use, chosen once per process from the sound
// device that answers (CSoundDevice). Left to itself, the library tries its outputs again for
// every block of sound it decodes, and where none works (a machine without sound card or
// sound server) that costs CPU and, through the sound library, floods stderr. Where nothing
// answers, the library gets its silent output: the video plays, without sound, on the silent
// output's clock.

#include <string>
#include <vector>

class CVlcSoundOutput {
public:
    // The library's options for the chosen output: none when a sound server answers (the
    // library's own order then starts with it), "--aout=alsa" when only the sound card
    // answers, "--aout=dummy" when nothing does.
    static std::vector<std::string> Options();
};
