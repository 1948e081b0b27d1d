#pragma once
// The newer family's player of one video panel: the DirectShow player's twins that the main
// window needs, on the media library, plus thin forwarders. Times are milliseconds; the state
// is the library's media state (libvlc_Playing is 3). Paths and names reach the library as
// UTF-8 of at most 3071 bytes; longer ones are refused.

#include "platform/Win32Types.h"

#include <vlc/vlc.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <stop_token>

class CVideoPanel;
class CVlcEngine;

class CVlcPlayer {
public:
    // Room the library's calls give a path or name, with its terminating NUL.
    static constexpr int kPathBufferSize = 3072;

    CVlcPlayer();
    ~CVlcPlayer();
    CVlcPlayer(const CVlcPlayer&) = delete;
    CVlcPlayer& operator=(const CVlcPlayer&) = delete;

    void SetHwnd(CVideoPanel* window);
    // A null callback detaches the events; no callback runs after that returns.
    void AttachEvents(libvlc_callback_t callback, void* userData);
    // 0 when the recording was handed to the library; -1 for a path too long for the library
    // or a player without library (then nothing plays and GetState reads libvlc_Error for a
    // failed open). A file that is missing or cannot be read fails later, when the library
    // opens it: the state reads libvlc_Error and the events tell the error.
    int OpenFile(const QString& path, bool withAudio, std::stop_token pairHalt = {});
    int Play();
    void Pause(); // toggles between playing and paused
    // Pauses only a recording that can pause now (see CanPause); nothing otherwise.
    void PauseIfPausable();
    // Early in its start a recording cannot pause yet: the library then stops it instead.
    bool CanPause();
    void Stop();
    int StopMedia();
    libvlc_state_t GetState();
    std::int64_t GetLength();
    std::int64_t GetDuration();
    std::int64_t GetTime();
    std::int64_t GetCurrentPosition();
    int SetPosition(std::int64_t ms);
    int IsSeekable();
    int SetRate(float rate);
    void SetMute(bool mute);
    int GetVolume();
    int SetVolume(int percent);
    int SetAudioTrack(int track);
    int GetNativeVideoSize(unsigned* width, unsigned* height);
    float GetScale();
    int SetVideoPosition(const RECT* source, const RECT* destination);
    int SaveSnapshot(const QString& folder);
    int SetVideoFilter(const QString& name, bool enable);

    CVlcEngine* Engine() const { return m_engine.get(); }

    // UTF-8 form of text for the library, or an empty array when it does not fit its buffer.
    static QByteArray ToLibraryText(const QString& text);

private:
    std::unique_ptr<CVlcEngine> m_engine;
};
