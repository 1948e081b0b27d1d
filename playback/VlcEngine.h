#pragma once
// The media library binding of one newer-family player: one libVLC instance, one media
// player that draws into a video panel through video callbacks, the current media and the
// player's event manager. Creation can fail (for example without the library's plug-ins);
// every later call then does nothing and reports failure where it has a result.
// Times and lengths are milliseconds.
//
// Stopping the library's player, and giving it another media, wait for its threads to end
// (20-50 ms): so the calls that change the player run in order on a thread of the engine's
// own. A quick call runs at once when nothing waits before it; otherwise it follows the
// others and reports success. While calls wait, the questions about the player (time,
// length, size...) answer as for a player without recording, and the state of a stopped
// player reads libvlc_Stopped, rather than wait for them.
//
// Each media set is a recording with a stop of its own (following the one SetMedia is given: the
// pair's halt); a halt (another media, Stop, the engine gone) requests it, so the halted
// recording's reads fail rather than wait for a card that stopped answering, and no call, the
// destructor included, waits for the card. A recording played again after Stop is opened anew.
//
// The time is that of the pictures shown (see CVlcPlaybackClock). A recording whose file could
// not be read (the card failed or was pulled, the file shrank) is told to the attached callback
// as libvlc_MediaPlayerEncounteredError, as the library's own errors are (the library itself
// takes such a stream for one that ended); SourceState tells which it was.
//
// How the card stands with the recording's reads (CardWait, as its file source's read-ahead
// tells it) is told to a callback of its own (TellCardWaits), apart from the library's events.
// The engine decides nothing of it: whoever drives the player pauses it while the card holds
// what it needs next, and plays it on once enough is read ahead.

#include "platform/ChainedStop.h"
#include "playback/VlcFileSource.h"
#include "playback/VlcPlaybackClock.h"

#include <vlc/vlc.h>

#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class CVideoPanel;
class CVlcVideoOutput;

class CVlcEngine {
public:
    CVlcEngine();
    ~CVlcEngine();
    CVlcEngine(const CVlcEngine&) = delete;
    CVlcEngine& operator=(const CVlcEngine&) = delete;

    // Options appended to the instance's own for every engine created afterwards (tests and
    // measurements choose a silent audio output with "--aout=dummy"); an "--aout" among them
    // takes the place of the engine's own choice (CVlcSoundOutput).
    static void SetExtraOptions(std::vector<std::string> options);

    bool IsValid() const { return m_instance && m_player; }

    // Told each change of CardWait of the open recording, from a thread of its read-ahead's; a
    // null callback stops it, and none runs after that returns.
    using CardWaitTold = std::function<void(CardWait)>;
    void TellCardWaits(CardWaitTold told);

    void SetHwnd(CVideoPanel* window);
    // A null callback detaches the events; no callback runs after that returns.
    void AttachEvents(libvlc_callback_t callback, void* userData);
    // False when the library could not make a media of the path (nothing plays then). The
    // library reads the file through a CVlcFileSource, whose read requests Reads() tells.
    // Its stop follows the one given.
    bool SetMedia(const char* utf8Path, std::stop_token follows = {});
    // Drops the media after a failed open: nothing plays and the state reads libvlc_Error.
    void SetMediaFailed();
    int Play();
    void Pause();
    // Pauses a recording that can pause now; leaves one that cannot yet alone (the library's
    // own pause would stop it).
    void PauseIfPausable();
    // The library says the playing recording can pause.
    bool CanPause();
    // Paused, the library shows its next picture.
    void NextFrame();
    void Stop();
    std::int64_t GetLength();
    std::int64_t GetTime();
    // The time of the last picture shown, or where a seek goes until a picture from there
    // shows; -1 before the recording's first. It asks the library nothing.
    std::int64_t ShownTime() const { return m_clock.Now().value_or(-1); }
    void SetTime(std::int64_t ms);
    void SetMute(bool mute);
    int GetVolume();
    int SetVolume(int percent);
    libvlc_state_t GetMediaState();
    int IsSeekable();
    int GetVideoSize(unsigned* width, unsigned* height);
    // Into the folder utf8Path, named "<file name>-<date>.png"; -1 when no new file appeared.
    int TakeSnapshot(const char* utf8Path, unsigned width, unsigned height);
    float GetScale();
    int SetRate(float rate);
    // "magnify" is our panel's zoom; the library's own filters are not switched at run time.
    int SetVideoFilter(const char* name, bool enable);
    int SetAudioTrack(int track);

    // Pictures shown and lost by the library's video output, from its media statistics.
    bool GetPictureStatistics(int* displayed, int* lost);
    // The current media's first picture is shown and it is about to play: with too little read
    // ahead, the card holds it right there (CRecordingReadAhead).
    void FirstPictureShown();
    // Read requests made on the current media's file so far (none without media).
    CVlcFileSource::Served Reads() const;
    // How the current media's reads stand: after an error, whether its file was damaged
    // (Reading without media, or for an error of the library's own).
    CVlcFileSource::ReadState SourceState() const;

    // Stops and media changes asked for, and those the library has carried out (from any
    // thread). When they differ, whatever the library reports comes from a recording the
    // caller has already halted.
    unsigned HaltsAsked() const { return m_haltsAsked.load(); }
    unsigned HaltsDone() const { return m_haltsDone.load(); }

private:
    // Runs a call that changes the player after those waiting before it.
    void Post(std::function<void()> call);
    // Runs a quick call at once when nothing waits, else posts it and answers 0.
    int Run(const std::function<int()>& call);
    // Posts a call that halts what the player plays.
    void PostHalt(std::function<void()> call);
    bool Idle() const { return m_waiting.load() == 0; }
    // The library's events that move the clock, on its event thread.
    static void OnPlayerEvent(const libvlc_event_t* event, void* engine);
    // Tell the attached callback that the recording could not be read, or how the card stands
    // with its reads (any thread).
    void ReportReadError();
    void ReportCardWait(CardWait wait);

    libvlc_instance_t* m_instance = nullptr;
    libvlc_media_player_t* m_player = nullptr;
    libvlc_media_t* m_media = nullptr;
    std::shared_ptr<CVlcFileSource> m_source; // what m_media reads; goes when the player let it go
    std::optional<CChainedStop> m_mediaStop;  // m_media's recording's, until halted
    std::stop_token m_follows;                // what the media's stop follows
    libvlc_event_manager_t* m_eventManager = nullptr;
    libvlc_callback_t m_callback = nullptr;
    void* m_userData = nullptr;
    CardWaitTold m_cardWaitTold;
    std::mutex m_callbackMutex; // a read error's or card wait's report against their attaching
    CVlcPlaybackClock m_clock;
    bool m_mediaFailed = false;
    QPointer<CVideoPanel> m_window;
    std::unique_ptr<CVlcVideoOutput> m_videoOutput;
    // Outputs replaced by a later SetHwnd: the library may still be drawing through them
    // until the player goes, so they go with it.
    std::vector<std::unique_ptr<CVlcVideoOutput>> m_retiredOutputs;

    bool m_stopAsked = false; // Stop was the last word on playing
    bool m_lengthTold = false; // the media's source knows its length
    std::atomic<unsigned> m_haltsAsked {0};
    std::atomic<unsigned> m_haltsDone {0};
    std::atomic<int> m_waiting {0}; // calls posted and not finished
    QThreadPool m_calls;          // one thread: the calls, in order
};
