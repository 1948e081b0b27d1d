#pragma once
// A player without engine for the window tests: it remembers what it was told and plays
// whatever state the test sets. It opens a recording at once and tells so, unless the test
// makes it a player whose card does not answer.

#include "player/MediaPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <stop_token>

class FakeMediaPlayer : public CMediaPlayer {
public:
    bool Open(const QString& path, bool withAudio, std::stop_token halt = {}) override
    {
        opened << path;
        audio = withAudio;
        pairHalt = std::move(halt);
        // It stands where the test put it.
        shown.reset();
        state = MediaState::Stopped;
        const bool takes = openSucceeds && !unplayable.contains(path);
        if (takes && answers)
            emit Opened();
        return takes;
    }
    void Close() override { state = MediaState::NoMedia; }
    bool Play() override { state = MediaState::Playing; return true; }
    bool Pause() override { state = MediaState::Paused; return true; }
    bool Stop() override { state = MediaState::Stopped; return true; }
    MediaState State() override { return state; }
    std::int64_t Duration() override { return duration; }
    std::int64_t Position() override { return position; }
    bool Seek(std::int64_t ms) override { position = ms; shown.reset(); return true; }
    std::int64_t ShownTime() override { return shown.value_or(position); }
    bool SetRate(double value) override { rate = value; return true; }
    bool SetVolume(int level) override { volume = level; return true; }
    bool SetMute(bool value) override { muted = value; return true; }
    QSize NativeVideoSize() override { return state == MediaState::NoMedia ? QSize() : videoSize; }
    bool SetPicture(const RECT* sourceRect, const RECT*) override
    {
        source = sourceRect ? *sourceRect : RECT {};
        return true;
    }
    bool SetMagnify(bool on) override { magnify = on; return true; }
    QImage Snapshot() override { return picture; }
    // Writes snapshotBytes to target, or into it as "snapshot.png" when it is a folder.
    bool SaveSnapshot(const QString& target) override
    {
        ++snapshots;
        if (!snapshotSucceeds)
            return false;
        QFile file(QFileInfo(target).isDir() ? QDir(target).filePath(QStringLiteral("snapshot.png")) : target);
        return file.open(QIODevice::WriteOnly) && file.write(snapshotBytes) == snapshotBytes.size();
    }
    void DetachEvents() override { detached = true; }

    // Reports the end as an engine would.
    void ReachEnd() { state = MediaState::Ended; emit Ended(); }
    // The card failed under the open recording: the engine has stopped.
    void FailReading() { state = MediaState::Stopped; emit ReadFailed(); }
    // The card holds what the recording needs next past its no-answer limit (the engine waits
    // in its read, and says what it was last told), then answers again.
    void StopAnswering()
    {
        emit CardWaitChanged(CardWait::Held);
        emit CardWaitChanged(CardWait::Silent);
    }
    void AnswerAgain() { emit CardWaitChanged(CardWait::Answering); }

    // The card holds the open recording's reads, or answers again.
    void TellCardWait(CardWait wait) { emit CardWaitChanged(wait); }

    MediaState state = MediaState::NoMedia;
    QStringList opened;
    bool openSucceeds = true;
    QStringList unplayable; // files it refuses at once, whatever openSucceeds says
    bool answers = true;    // tells Opened for a recording it takes (false: the card keeps it waiting)
    bool audio = false;
    std::int64_t duration = 60000;
    std::int64_t position = 0;
    std::stop_token pairHalt; // the halt of the pair the last recording was opened in
    std::optional<std::int64_t> shown; // the last picture's time, when it is not the position's
    double rate = 1.0;
    int volume = -1;
    bool muted = false;
    bool magnify = false;
    bool detached = false;
    QSize videoSize;        // the recording's picture size, reported while a file is open (empty: not known)
    RECT source {};         // the last source rectangle set (all 0: the whole picture)
    QImage picture;         // what Snapshot() gives
    int snapshots = 0;      // SaveSnapshot calls
    QByteArray snapshotBytes = "snapshot";
    bool snapshotSucceeds = true;
};
