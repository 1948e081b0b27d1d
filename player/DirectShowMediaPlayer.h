#pragma once
// The older family's player behind the common player interface: a CDirectShowPlayer drawing
// into one video view. The player's graph events are drained here, on the UI thread, as soon
// as they are announced, so a player whose end nobody acts on (the rear view's) never lets
// them pile up.

#include "MediaPlayer.h"

#include "playback/DirectShowPlayer.h"

class CDirectShowMediaPlayer : public CMediaPlayer {
    Q_OBJECT
public:
    // The graph is built at once, with the audio chain when withAudio is set.
    CDirectShowMediaPlayer(CVideoPanel* view, bool withAudio, QObject* parent = nullptr);
    ~CDirectShowMediaPlayer() override;

    bool Open(const QString& path, bool withAudio) override;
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
    CDirectShowPlayer m_player;
};
