#pragma once
// The newer family's player behind the common player interface: a CVlcPlayer drawing into
// one video view. The media library reports its events on its own thread; they are posted
// to this object and turned into the interface's signals on the UI thread.
//
// The library opens a recording on its own threads. Opened comes with the recording's first
// decoded picture; before that, an error, or the end of the stream, is OpenFailed (an empty
// file, one cut short before its first picture, one that is no media or cannot be read).
// Afterwards an error (the card failed or was pulled) is ReadFailed, never Ended. Each stops the
// player and clears its view, once per recording. A card that holds the reads is no failure:
// how it stands with them is told as it changes (CardWaitChanged).

#include "MediaPlayer.h"

#include "playback/VlcPlayer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <optional>

class CVlcMediaPlayer : public CMediaPlayer {
    Q_OBJECT
public:
    explicit CVlcMediaPlayer(CVideoPanel* view, QObject* parent = nullptr);
    ~CVlcMediaPlayer() override;

    bool Open(const QString& path, bool withAudio, std::stop_token pairHalt = {}) override;
    void Close() override;
    bool Play() override;
    bool Pause() override;
    bool Stop() override;
    MediaState State() override;
    std::int64_t Duration() override;
    std::int64_t Position() override;
    std::int64_t ShownTime() override;
    bool Seek(std::int64_t ms) override;
    bool SetRate(double rate) override;
    bool SetVolume(int level) override;
    bool SetMute(bool mute) override;
    QSize NativeVideoSize() override;
    bool SetPicture(const RECT* source, const RECT* destination) override;
    bool SetMagnify(bool on) override;
    QImage Snapshot() override;
    bool SaveSnapshot(const QString& target) override;
    void DetachEvents() override;

    CVlcPlayer& Engine() { return m_player; }

protected:
    bool event(QEvent* event) override;

private:
    static void OnLibraryEvent(const libvlc_event_t* event, void* self);
    void Fail();
    // Hands a wanted pause to the library once it plays and can pause.
    void ApplyPendingPause();
    // The library paused by itself at the end of its stream: see FinishTheEnd.
    bool StartFinishingTheEnd();
    // The time of the recording while its end is finished, from where the library paused.
    std::int64_t FinishingTime() const;

    CVlcPlayer m_player;
    CVideoPanel* m_view;
    // A pause asked for, until the library reports that it holds it.
    enum class PauseRequest {
        None,
        Wanted, // asked for; the library cannot take it yet, or did not take what was sent
        Sent,   // handed to the library; it reports paused once it holds it
    };

    bool m_mediaLoaded = false; // from the Opening event to the end or Close
    bool m_starting = false;     // Play was called; the library has not reported playing yet
    PauseRequest m_pause = PauseRequest::None;
    bool m_canPause = false;     // the library said the playing recording can pause
    bool m_opened = false;       // the recording's first picture was decoded
    bool m_failed = false;       // its failure was told
    // The library paused at the end of its stream with its last picture still to come: the
    // player shows it and lets the recording's time run on to its length, then tells the end.
    struct EndFinish {
        std::int64_t from = 0;   // where the library paused
        std::int64_t length = 0;
        QElapsedTimer since;
    };
    std::optional<EndFinish> m_finishing;
    QTimer m_endFinished;
    std::int64_t m_shownWhenFailed = -1; // the time of its last picture then (the engine is stopped)
};
