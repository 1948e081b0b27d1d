#pragma once
// Which sound device answers on this machine: a sound server, else the sound card, else none.
// Both players' engines ask it when they choose their sound output (once per process each,
// CVlcSoundOutput and CAudioSinkChoice), instead of letting their libraries try every output
// they know for each recording or each block of sound. Where nothing answers, the program's
// log says once that recordings play without sound.
//
// The sound library (ALSA) writes its errors to stderr itself; once asked, its errors go to
// the program's log instead (CVlcLog, each kind once), for every user of it in the process,
// whichever media library loads it.

class CSoundDevice {
public:
    enum class Answering { Server, Card, None };

    // Asks again on every call (a connection attempt and a device open, about a millisecond
    // on a machine without sound); the callers keep the answer.
    static Answering Ask();

    // Whether a PulseAudio (or PipeWire) server takes connections.
    static bool SoundServerAnswers();
    // Whether the sound library's default playback device opens.
    static bool SoundCardAnswers();
};
