#pragma once
// The older family's player behind the common player interface: a CDirectShowPlayer drawing
// into one video view. The player's graph events are drained here, on the UI thread, as soon
// as they are announced, so a player whose end nobody acts on (the rear view's) never lets
// them pile up; an error that stops the open recording's streams is told as ReadFailed. How the
// card stands with the recording's reads (its file source's read-ahead) is told as it changes,
// for the recording handed over last only: a wait its pipeline told of one let go is dropped.
//
// Opening a recording waits for the file's streams and its first picture, which on an SD card
// takes a good part of a second; so the player opens on a thread of its own, and the window
// keeps running. What the window asks meanwhile (play or pause, a position, rate, volume,
// mute) is kept and applied once the recording is open, and the player answers as if it had
// been: its state is the one asked for, its length still unknown. Opened tells that the
// recording is in, at the position and rate asked; OpenFailed that it could not be opened
// after all. Closing joins the pipeline's threads, and a jump to another position or a change
// of rate (a jump to the same position) flushes them: all run on the same thread, and the
// player answers meanwhile as a closed one, or as one at the new position. Neither waits for a
// read of a card that stopped answering: a recording closed or replaced is stopped at once (its
// CChainedStop goes), whatever that thread does with it, so that a silent card never holds the
// next recording back: it opens as soon as the thread is free.

#include "MediaPlayer.h"

#include "platform/ChainedStop.h"
#include "playback/DirectShowPlayer.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>

#include <optional>

class CDirectShowMediaPlayer : public CMediaPlayer {
    Q_OBJECT
public:
    // The graph is built at once, with the audio chain when withAudio is set.
    CDirectShowMediaPlayer(CVideoPanel* view, bool withAudio, QObject* parent = nullptr);
    ~CDirectShowMediaPlayer() override;

    // Hands the recording over and returns at once; false only when the player has no graph.
    bool Open(const QString& path, bool withAudio, std::stop_token pairHalt = {}) override;
    void Close() override;
    bool Play() override;
    bool Pause() override;
    bool Stop() override;
    MediaState State() override;
    std::int64_t Duration() override;
    std::int64_t Position() override;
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

    // The volume in the engine's units (hundredths of a decibel, 0 loudest) for a bar level.
    static long VolumeForLevel(int level);

    CDirectShowPlayer& Engine() { return m_player; }

protected:
    bool event(QEvent* event) override;

private:
    // A recording to open (or, without a path, the open one on its way out or jumping to
    // another position) and what was asked of the player since it was handed over.
    struct Opening {
        QString path;
        std::uint64_t recording = 0;         // names it in the card's waits its source tells
        std::stop_token stop;                // the recording's
        std::optional<std::int64_t> jumpTo; // a jump of the open recording to this position
        bool opens = false;                  // the jump ends the opening: Opened follows it
        std::int64_t duration = -1;          // the length, known to a jump
        bool withAudio = false;
        MediaState wanted = MediaState::Stopped;
        std::optional<std::int64_t> position;
        std::optional<double> rate;
        std::optional<int> volume;
        std::optional<bool> mute;
        bool closed = false; // closed before it was open: it stays closed
    };

    // The recording the window handed over last, while it or one before it is opening.
    Opening* Asked();
    void StartOpening();
    // Moves to ms (or stays, without one) at rate (or the engine's own, without one).
    void StartJump(std::optional<std::int64_t> ms, MediaState wanted, std::optional<double> rate, bool opens = false);
    // A jump for what was asked that only a jump applies; false when nothing is left to apply.
    bool JumpForWhatWasAsked(const Opening& asked, std::int64_t from, bool opens);
    void FinishJump(const Opening& done);
    void FinishOpening();
    // The recording is open, its first picture shown: its read-ahead hears it, the window too.
    void TellOpened();
    // Volume and mute asked while the engine was another thread's.
    void ApplyAskedSettings(const Opening& asked);
    void ApplyState(MediaState wanted);
    void DrainGraphEvents();

    QPointer<CVideoPanel> m_view;
    CDirectShowPlayer m_player;
    bool m_hasGraph = false;
    QThreadPool m_openThread;            // one thread: a player opens one recording at a time
    QFutureWatcher<HRESULT> m_openWatcher;
    std::optional<Opening> m_opening;    // the recording on its way, with what was asked meanwhile
    std::optional<Opening> m_next;       // handed over while another was still opening
    bool m_graphEventsWaiting = false;   // announced while opening; drained once open
    bool m_readable = false;             // a recording is open and has not failed
    // Opened while a pause was asked (the pair held for the card, or the user paused): the engine
    // stands stopped at its first picture, answering as paused, until the next transport call.
    // Started and paused at once, a pipeline on a busy machine may play on.
    bool m_pausedAtOpening = false;
    std::uint64_t m_handedOver = 0;      // the recordings handed over so far, each named by its count
    std::uint64_t m_recording = 0;       // the one handed over last, whose waits are told; 0 once closed
    std::optional<CChainedStop> m_recordingStop; // of the one handed over last; none once closed
};
