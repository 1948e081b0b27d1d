#include "VlcMediaPlayer.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"

#include "platform/WindowMessages.h"

#include <algorithm>

CVlcMediaPlayer::CVlcMediaPlayer(CVideoPanel* view, QObject* parent)
    : CMediaPlayer(parent), m_view(view)
{
    m_endFinished.setSingleShot(true);
    connect(&m_endFinished, &QTimer::timeout, this, [this] {
        m_finishing.reset();
        m_mediaLoaded = m_starting = false;
        emit Ended();
    });
    m_player.SetHwnd(view);
    m_player.AttachEvents(&CVlcMediaPlayer::OnLibraryEvent, this);
    // Stamped, as the library's events are, with the halts carried out when it came.
    m_player.Engine()->TellCardWaits([this](CardWait wait) {
        PostMessage(this, WM_APP_CARD_WAIT, m_player.Engine()->HaltsDone(), LPARAM(wait));
    });
}

CVlcMediaPlayer::~CVlcMediaPlayer()
{
    DetachEvents();
    m_player.Stop();
    m_player.StopMedia();
}

namespace {
// The library pauses at the end of its stream once its decoders are empty, its last picture
// still waiting for its time in the video output: a picture's worth before the end, up to a
// second of footage of one picture a second. A pause further from the end is not this one (a
// recording cut short pauses for good where its pictures end).
constexpr std::int64_t kLastPictureWithinMs = 1500;
// An event's message carries its type and the count of halts the library had carried out
// when it came: one from before the last halt asked for is of a recording already halted.
constexpr int kHaltsShift = 32;
constexpr WPARAM kTypeMask = (WPARAM(1) << kHaltsShift) - 1;
static_assert(sizeof(WPARAM) * 8 >= 2 * kHaltsShift, "the message holds the type and the halts");
} // namespace

void CVlcMediaPlayer::OnLibraryEvent(const libvlc_event_t* event, void* self)
{
    // The library's thread: hand the event over and return at once.
    auto* player = static_cast<CVlcMediaPlayer*>(self);
    LPARAM value = 0;
    if (event->type == libvlc_MediaPlayerVout)
        value = event->u.media_player_vout.new_count;
    else if (event->type == libvlc_MediaPlayerPausableChanged)
        value = event->u.media_player_pausable_changed.new_pausable;
    const WPARAM halts = player->m_player.Engine()->HaltsDone();
    PostMessage(player, WM_USER_MEDIA_EVENT, static_cast<std::uint32_t>(event->type) | halts << kHaltsShift, value);
}

bool CVlcMediaPlayer::event(QEvent* event)
{
    const int type = static_cast<int>(event->type());
    if (type != WM_USER_MEDIA_EVENT && type != WM_APP_CARD_WAIT)
        return CMediaPlayer::event(event);
    const auto* message = static_cast<WindowMessageEvent*>(event);
    if (type == WM_APP_CARD_WAIT) {
        // A wait of a recording halted since is not the one open now.
        if (message->wParam() == m_player.Engine()->HaltsAsked() && !m_failed)
            emit CardWaitChanged(CardWait(message->lParam()));
        return true;
    }
    if (message->wParam() >> kHaltsShift != m_player.Engine()->HaltsAsked())
        return true;
    if (m_failed)
        return true; // told once; what the library still reports of it changes nothing
    switch (static_cast<int>(message->wParam() & kTypeMask)) {
    case libvlc_MediaPlayerOpening:
        m_mediaLoaded = true;
        break;
    case libvlc_MediaPlayerVout:
        // The first picture is decoded: the recording is open (a pause asked before it may have
        // told so already), and plays from here.
        if (message->lParam() > 0)
            m_player.Engine()->FirstPictureShown();
        if (message->lParam() > 0 && !m_opened) {
            m_opened = true;
            emit Opened();
        }
        break;
    case libvlc_MediaPlayerPlaying:
        // The start ends a pause sent before it: what is still asked for is sent again.
        m_starting = false;
        if (m_pause == PauseRequest::Sent)
            m_pause = PauseRequest::Wanted;
        ApplyPendingPause();
        break;
    case libvlc_MediaPlayerPausableChanged:
        m_canPause = message->lParam() != 0;
        ApplyPendingPause();
        break;
    case libvlc_MediaPlayerPaused: {
        const bool asked = m_pause == PauseRequest::Sent;
        m_pause = PauseRequest::None; // the library holds the pause now
        // Paused by itself, the library found the end of the stream: before any picture,
        // there was nothing it could play.
        if (!m_opened && !asked)
            Fail();
        else if (m_opened && !asked)
            StartFinishingTheEnd();
        // Paused as asked before the first picture came: the library may hold that picture
        // back until it plays again, but a recording whose length it read is open, and the
        // window must not wait for a picture the user stopped.
        else if (!m_opened && m_player.GetLength() > 0) {
            m_opened = true;
            emit Opened();
        }
        break;
    }
    case libvlc_MediaPlayerEndReached:
        if (!m_opened) {
            Fail();
            break;
        }
        m_mediaLoaded = m_starting = false;
        emit Ended();
        break;
    case libvlc_MediaPlayerEncounteredError:
        Fail();
        break;
    case libvlc_MediaPlayerTimeChanged:
        // The time of the pictures shown; the library's own may stand still (see the engine).
        if (const std::int64_t time = m_player.GetTime(); time >= 0)
            emit TimeChanged(time);
        // Still playing: a pause sent did not take (the library could not pause when it came
        // to it), or could not be sent when the library became pausable. Asked again.
        if (m_pause == PauseRequest::Sent)
            m_pause = PauseRequest::Wanted;
        ApplyPendingPause();
        break;
    default:
        break;
    }
    return true;
}

bool CVlcMediaPlayer::StartFinishingTheEnd()
{
    const std::int64_t length = m_player.GetLength();
    const std::int64_t shown = m_player.Engine()->ShownTime();
    if (m_finishing || length <= 0 || shown < 0 || length - shown > kLastPictureWithinMs)
        return false;
    m_finishing = EndFinish {shown, length, {}};
    m_finishing->since.start();
    m_player.Engine()->NextFrame(); // the last picture, which the pause held back
    // The time of the pictures shown runs with the wall clock: on a busy machine, whose
    // pictures come late, it may be at the length already, and the end is told at once.
    m_endFinished.start(int(std::max<std::int64_t>(0, length - shown)));
    return true;
}

std::int64_t CVlcMediaPlayer::FinishingTime() const
{
    return std::min<std::int64_t>(m_finishing->length, m_finishing->from + m_finishing->since.elapsed());
}

void CVlcMediaPlayer::Fail()
{
    m_failed = true;
    m_pause = PauseRequest::None;
    m_starting = m_canPause = false;
    m_shownWhenFailed = m_player.Engine()->ShownTime(); // stopped, the engine's time is back at 0
    m_player.Stop();
    // No picture of this recording, or of the one before it, stays as if it played on.
    if (m_view)
        m_view->ClearPicture();
    if (m_opened)
        emit ReadFailed();
    else
        emit OpenFailed();
}

bool CVlcMediaPlayer::Open(const QString& path, bool withAudio, std::stop_token pairHalt)
{
    m_finishing.reset();
    m_endFinished.stop();
    m_pause = PauseRequest::None;
    m_starting = m_canPause = m_opened = m_failed = false;
    if (m_player.OpenFile(path, withAudio, std::move(pairHalt)) != 0)
        return false;
    m_player.SetMute(!withAudio);
    return true;
}

void CVlcMediaPlayer::Close()
{
    m_finishing.reset();
    m_endFinished.stop();
    m_pause = PauseRequest::None;
    m_starting = m_canPause = false;
    m_player.Stop();
    m_player.StopMedia();
    m_mediaLoaded = false;
    if (m_view)
        m_view->ClearPicture();
}

bool CVlcMediaPlayer::Play()
{
    m_pause = PauseRequest::None;
    const bool started = m_player.Play() == 0;
    m_starting = started && m_player.GetState() != libvlc_Playing;
    return started;
}

bool CVlcMediaPlayer::Pause()
{
    // Paused at its last picture: the library holds it already, and Play goes on from there.
    if (m_finishing) {
        m_finishing.reset();
        m_endFinished.stop();
        return true;
    }
    // The library can pause a recording only once it plays and has found that it can: before,
    // its pause is ignored or stops the recording. So a pause waits until the library can take
    // it, and the player reads paused from the moment it was asked for.
    if (m_starting || m_player.GetState() == libvlc_Playing) {
        if (m_pause == PauseRequest::None)
            m_pause = PauseRequest::Wanted;
        ApplyPendingPause();
    }
    return true;
}

void CVlcMediaPlayer::ApplyPendingPause()
{
    // Not before the window heard of the start: that event ends the pause asked for earlier.
    if (m_pause != PauseRequest::Wanted || m_starting || m_player.GetState() != libvlc_Playing
        || !(m_canPause || m_player.CanPause()))
        return;
    m_pause = PauseRequest::Sent;
    m_player.PauseIfPausable();
}

bool CVlcMediaPlayer::Stop()
{
    m_finishing.reset();
    m_endFinished.stop();
    m_pause = PauseRequest::None;
    m_starting = false;
    m_player.Stop();
    return true;
}

MediaState CVlcMediaPlayer::State()
{
    if (m_finishing)
        return MediaState::Playing; // the recording's last picture still has its time to run
    if (m_player.GetState() == libvlc_Error) {
        m_pause = PauseRequest::None; // it will not start
        m_starting = false;
    }
    if (m_pause != PauseRequest::None)
        return MediaState::Paused;
    if (m_starting)
        return MediaState::Playing; // the library reports its start a moment later
    if (!m_mediaLoaded)
        return MediaState::NoMedia;
    switch (m_player.GetState()) {
    case libvlc_Opening:
    case libvlc_Buffering:
    case libvlc_Playing: return MediaState::Playing;
    case libvlc_Paused: return MediaState::Paused;
    case libvlc_Ended: return MediaState::Ended;
    case libvlc_NothingSpecial:
    case libvlc_Stopped:
    case libvlc_Error: break;
    }
    return MediaState::Stopped;
}

std::int64_t CVlcMediaPlayer::Duration()
{
    return m_player.GetLength();
}

std::int64_t CVlcMediaPlayer::Position()
{
    if (m_finishing)
        return FinishingTime();
    return m_player.GetTime();
}

std::int64_t CVlcMediaPlayer::ShownTime()
{
    if (m_finishing)
        return FinishingTime();
    return m_failed ? m_shownWhenFailed : m_player.Engine()->ShownTime();
}

bool CVlcMediaPlayer::Seek(std::int64_t ms)
{
    m_finishing.reset();
    m_endFinished.stop();
    return m_player.SetPosition(ms) == 0;
}

bool CVlcMediaPlayer::SetRate(double rate)
{
    return m_player.SetRate(static_cast<float>(rate)) == 0;
}

bool CVlcMediaPlayer::SetVolume(int level)
{
    return m_player.SetVolume(level) == 0;
}

bool CVlcMediaPlayer::SetMute(bool mute)
{
    m_player.SetMute(mute);
    return true;
}

QSize CVlcMediaPlayer::NativeVideoSize()
{
    unsigned width = 0, height = 0;
    m_player.GetNativeVideoSize(&width, &height);
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool CVlcMediaPlayer::SetPicture(const RECT* source, const RECT* destination)
{
    if (m_view)
        m_view->SetVideoPosition(source, destination);
    return m_view != nullptr;
}

bool CVlcMediaPlayer::SetMagnify(bool on)
{
    return m_player.SetVideoFilter(QStringLiteral("magnify"), on) == 0;
}

QImage CVlcMediaPlayer::Snapshot()
{
    return m_view ? m_view->FrameSink()->CurrentFrame().image : QImage();
}

bool CVlcMediaPlayer::SaveSnapshot(const QString& target)
{
    return m_player.SaveSnapshot(target) == 0;
}

void CVlcMediaPlayer::DetachEvents()
{
    m_player.AttachEvents(nullptr, nullptr);
    m_player.Engine()->TellCardWaits(nullptr);
}
