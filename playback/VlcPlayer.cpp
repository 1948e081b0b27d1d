#include "playback/VlcPlayer.h"

#include "playback/VlcEngine.h"

CVlcPlayer::CVlcPlayer()
    : m_engine(std::make_unique<CVlcEngine>())
{
}

CVlcPlayer::~CVlcPlayer() = default;

QByteArray CVlcPlayer::ToLibraryText(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty() || utf8.size() + 1 > kPathBufferSize || utf8.contains('\0'))
        return QByteArray();
    return utf8;
}

void CVlcPlayer::SetHwnd(CVideoPanel* window)
{
    m_engine->SetHwnd(window);
}

void CVlcPlayer::AttachEvents(libvlc_callback_t callback, void* userData)
{
    m_engine->AttachEvents(callback, userData);
}

int CVlcPlayer::OpenFile(const QString& path, bool, std::stop_token pairHalt)
{
    if (!m_engine->IsValid())
        return -1;
    // The file itself is looked at only when the library opens it, on its own thread: on a
    // card that stops answering, even asking whether it exists can take seconds.
    const QByteArray utf8 = ToLibraryText(path);
    if (utf8.isEmpty()) {
        // Refused here rather than later as a media error: nothing of the previous recording
        // may go on playing as if it were this one.
        m_engine->SetMediaFailed();
        return -1;
    }
    return m_engine->SetMedia(utf8.constData(), std::move(pairHalt)) ? 0 : -1;
}

int CVlcPlayer::Play()
{
    return m_engine->Play();
}

void CVlcPlayer::Pause()
{
    m_engine->Pause();
}

void CVlcPlayer::PauseIfPausable()
{
    m_engine->PauseIfPausable();
}

bool CVlcPlayer::CanPause()
{
    return m_engine->CanPause();
}

void CVlcPlayer::Stop()
{
    m_engine->Stop();
}

int CVlcPlayer::StopMedia()
{
    m_engine->Stop();
    return 0;
}

libvlc_state_t CVlcPlayer::GetState()
{
    return m_engine->GetMediaState();
}

std::int64_t CVlcPlayer::GetLength()
{
    return m_engine->GetLength();
}

std::int64_t CVlcPlayer::GetDuration()
{
    return m_engine->GetLength();
}

std::int64_t CVlcPlayer::GetTime()
{
    return m_engine->GetTime();
}

std::int64_t CVlcPlayer::GetCurrentPosition()
{
    return m_engine->GetTime();
}

int CVlcPlayer::SetPosition(std::int64_t ms)
{
    m_engine->SetTime(ms);
    return 0;
}

int CVlcPlayer::IsSeekable()
{
    return m_engine->IsSeekable();
}

int CVlcPlayer::SetRate(float rate)
{
    return m_engine->SetRate(rate);
}

void CVlcPlayer::SetMute(bool mute)
{
    m_engine->SetMute(mute);
}

int CVlcPlayer::GetVolume()
{
    return m_engine->GetVolume();
}

int CVlcPlayer::SetVolume(int percent)
{
    return m_engine->SetVolume(percent);
}

int CVlcPlayer::SetAudioTrack(int track)
{
    return m_engine->SetAudioTrack(track);
}

int CVlcPlayer::GetNativeVideoSize(unsigned* width, unsigned* height)
{
    m_engine->GetVideoSize(width, height);
    return 0;
}

float CVlcPlayer::GetScale()
{
    return m_engine->GetScale();
}

int CVlcPlayer::SetVideoPosition(const RECT*, const RECT*)
{
    return 0; // the picture is scaled to its panel by the panel itself
}

int CVlcPlayer::SaveSnapshot(const QString& folder)
{
    unsigned width = 0, height = 0;
    m_engine->GetVideoSize(&width, &height);
    const QByteArray utf8 = ToLibraryText(folder);
    if (utf8.isEmpty())
        return -1;
    return m_engine->TakeSnapshot(utf8.constData(), width, height);
}

int CVlcPlayer::SetVideoFilter(const QString& name, bool enable)
{
    const QByteArray utf8 = ToLibraryText(name);
    if (utf8.isEmpty())
        return -1;
    return m_engine->SetVideoFilter(utf8.constData(), enable);
}
