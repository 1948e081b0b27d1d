#include "DirectShowMediaPlayer.h"

#include <QFileInfo>
#include <QtMath>

namespace {
constexpr std::int64_t kUnitsPerMs = 10000; // the engine counts 100-ns units
}

CDirectShowMediaPlayer::CDirectShowMediaPlayer(CVideoPanel* view, bool withAudio, QObject* parent)
    : CMediaPlayer(parent), m_player(view)
{
    m_player.SetEventWindow(this, WM_USER_MEDIA_EVENT);
    m_player.BuildGraph(withAudio); // a player without graph just fails to open recordings
}

CDirectShowMediaPlayer::~CDirectShowMediaPlayer()
{
    DetachEvents();
    Close();
    m_player.Close();
}

bool CDirectShowMediaPlayer::Open(const QString& path, bool withAudio)
{
    const bool opened = SUCCEEDED(m_player.OpenFile(path, withAudio));
    if (opened)
        emit Opened();
    return opened;
}

void CDirectShowMediaPlayer::Close()
{
    m_player.Stop();
    m_player.RemoveSource();
}

bool CDirectShowMediaPlayer::Play()
{
    return SUCCEEDED(m_player.Play());
}

bool CDirectShowMediaPlayer::Pause()
{
    return SUCCEEDED(m_player.Pause());
}

bool CDirectShowMediaPlayer::Stop()
{
    return SUCCEEDED(m_player.Stop());
}

MediaState CDirectShowMediaPlayer::State()
{
    switch (m_player.GetState()) {
    case PLAYER_RUNNING: return MediaState::Playing;
    case PLAYER_PAUSED: return MediaState::Paused;
    case PLAYER_STOPPED: return MediaState::Stopped;
    case PLAYER_NO_GRAPH: break;
    }
    return MediaState::NoMedia;
}

std::int64_t CDirectShowMediaPlayer::Duration()
{
    LONGLONG duration = 0;
    return SUCCEEDED(m_player.GetDuration(&duration)) ? duration / kUnitsPerMs : -1;
}

std::int64_t CDirectShowMediaPlayer::Position()
{
    LONGLONG position = 0;
    return SUCCEEDED(m_player.GetCurrentPosition(&position)) ? position / kUnitsPerMs : -1;
}

bool CDirectShowMediaPlayer::Seek(std::int64_t ms)
{
    return SUCCEEDED(m_player.SetPosition(ms * kUnitsPerMs));
}

bool CDirectShowMediaPlayer::SetRate(double rate)
{
    return SUCCEEDED(m_player.SetRate(rate));
}

long CDirectShowMediaPlayer::VolumeForLevel(int level)
{
    return -static_cast<long>(10000 - 5000 * std::log10(static_cast<double>(level) + 1));
}

bool CDirectShowMediaPlayer::SetVolume(int level)
{
    return SUCCEEDED(m_player.SetVolume(VolumeForLevel(level)));
}

bool CDirectShowMediaPlayer::SetMute(bool mute)
{
    return SUCCEEDED(m_player.SetMute(mute));
}

QSize CDirectShowMediaPlayer::NativeVideoSize()
{
    std::int32_t width = 0, height = 0;
    if (FAILED(m_player.GetNativeVideoSize(&width, &height)))
        return {};
    return {width, height};
}

bool CDirectShowMediaPlayer::SetPicture(const RECT* source, const RECT* destination)
{
    return SUCCEEDED(m_player.SetVideoPosition(source, destination));
}

bool CDirectShowMediaPlayer::SetMagnify(bool)
{
    return false; // the older family zooms with the picture placement instead
}

QImage CDirectShowMediaPlayer::Snapshot()
{
    QImage image;
    return SUCCEEDED(m_player.GetCurrentImage(&image)) ? image : QImage();
}

bool CDirectShowMediaPlayer::SaveSnapshot(const QString& target)
{
    // The player answers S_OK also when its decoder had no picture yet and wrote nothing.
    constexpr qint64 kBmpHeaderSize = 54;
    return m_player.SaveSnapshot(target) == S_OK && QFileInfo(target).size() > kBmpHeaderSize;
}

void CDirectShowMediaPlayer::DetachEvents()
{
    m_player.SetEventWindow(nullptr, 0);
}

bool CDirectShowMediaPlayer::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case WM_USER_MEDIA_EVENT:
        m_player.ProcessGraphEvents(); // posts WM_APP_PLAYBACK_ENDED here at the end
        return true;
    case WM_APP_PLAYBACK_ENDED:
        emit Ended();
        return true;
    default:
        return CMediaPlayer::event(event);
    }
}
