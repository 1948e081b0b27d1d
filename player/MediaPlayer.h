#pragma once
// What the main window needs of a player, whichever engine plays the family's recordings:
// opening, the transport, position, rate, volume, the placement of the picture, snapshots and
// the end of a recording. Times are milliseconds for every engine. All calls and all signals
// are on the UI thread; an engine's own threads reach the player only through its events.

#include "platform/CardAnswer.h"
#include "platform/Win32Types.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <stop_token>

enum class MediaState {
    NoMedia, // nothing open (or the engine could not be made)
    Stopped, // open, stopped or not started
    Playing,
    Paused,
    Ended,   // played to its end
};

class CMediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit CMediaPlayer(QObject* parent = nullptr) : QObject(parent) {}
    ~CMediaPlayer() override = default;

    // Opens a recording, replacing the open one; stopped afterwards. Without audio the
    // recording plays muted. An engine may open it after returning: then what is asked until
    // Opened or OpenFailed is applied once it is open.
    // The recording's stop follows pairHalt: once that, or the recording's own (the player
    // let it go: another opened, Close, the player gone), is requested, nothing of it waits for
    // the card any more, its reads fail and no more of its pictures reach the view.
    virtual bool Open(const QString& path, bool withAudio, std::stop_token pairHalt = {}) = 0;
    // Stops and forgets the open recording.
    virtual void Close() = 0;
    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    virtual bool Stop() = 0;
    virtual MediaState State() = 0;

    // Length and play position of the open recording; -1 when unknown.
    virtual std::int64_t Duration() = 0;
    virtual std::int64_t Position() = 0;
    // The time of the last picture handed to the view; -1 before the first. An engine that
    // keeps its time by a clock may tell a position past it: where the pair stands is the
    // picture the user sees.
    virtual std::int64_t ShownTime() { return Position(); }
    virtual bool Seek(std::int64_t ms) = 0;
    virtual bool SetRate(double rate) = 0;
    // Volume as the volume bar holds it: 0 (silent) to 99 (loudest).
    virtual bool SetVolume(int level) = 0;
    virtual bool SetMute(bool mute) = 0;

    // The picture: its native size (empty before one was decoded), the part of it shown
    // (source, null for all) and where in the view (destination, null for the whole view),
    // the magnifier of the newer family's Zoom button, and the picture shown now.
    virtual QSize NativeVideoSize() = 0;
    virtual bool SetPicture(const RECT* source, const RECT* destination) = 0;
    virtual bool SetMagnify(bool on) = 0;
    virtual QImage Snapshot() = 0;
    // Writes the current picture: the older family's player a 24-bit BMP file at target, the
    // newer family's engine an image it names itself in the folder target. False when
    // nothing was written.
    virtual bool SaveSnapshot(const QString& target) = 0;

    // After this no signal comes any more; the window calls it before it lets the player go.
    virtual void DetachEvents() = 0;

signals:
    // A recording was handed to the engine and is loading (or, for an engine that opens on a
    // thread of its own, is open).
    void Opened();
    // The recording handed to Open could not be opened after all (an engine that opens on a
    // thread of its own finds out only then); nothing is open.
    void OpenFailed();
    // The open recording played to its end (once per recording).
    void Ended();
    // The open recording could not be read any further (the card failed or was pulled while
    // it played, or the engine reported an error after Opened); the player has stopped.
    void ReadFailed();
    // How the card stands with the recording opening or open changed (as its read-ahead tells
    // it): whoever drives the pair holds the player (Pause) and lets it play on (Play).
    void CardWaitChanged(CardWait wait);
    // The engine reports the play position (the newer family's engine does, several times a
    // second while playing; the older family's player is polled with Position()).
    void TimeChanged(std::int64_t ms);
};
