#include "DirectShowMediaPlayer.h"

#include "playback/VideoPanel.h"

#include <QFileInfo>
#include <QtConcurrent>
#include <QtMath>

namespace {
constexpr std::int64_t kUnitsPerMs = 10000; // the engine counts 100-ns units
}

CDirectShowMediaPlayer::CDirectShowMediaPlayer(CVideoPanel* view, bool withAudio, QObject* parent)
    : CMediaPlayer(parent), m_view(view), m_player(view)
{
    m_openThread.setMaxThreadCount(1);
    connect(&m_openWatcher, &QFutureWatcher<HRESULT>::finished, this, &CDirectShowMediaPlayer::FinishOpening);
    m_player.SetEventWindow(this, WM_USER_MEDIA_EVENT);
    m_hasGraph = SUCCEEDED(m_player.BuildGraph(withAudio)); // without one it fails to open recordings
}

CDirectShowMediaPlayer::~CDirectShowMediaPlayer()
{
    DetachEvents();
    m_recordingStop.reset();    // nothing on the opening thread waits for the card any more
    m_openThread.waitForDone(); // the engine is ours again
    m_player.Close();           // stops, lets the source go and releases the graph
}

// --- Opening -----------------------------------------------------------------------------

CDirectShowMediaPlayer::Opening* CDirectShowMediaPlayer::Asked()
{
    if (m_next)
        return &*m_next;
    return m_opening ? &*m_opening : nullptr;
}

bool CDirectShowMediaPlayer::Open(const QString& path, bool withAudio, std::stop_token pairHalt)
{
    if (!m_hasGraph)
        return false; // without a graph nothing opens
    // The one let go stops: the view keeps the picture it shows until this recording's first,
    // none of the other's comes after it, wherever that one stood; and what the opening thread
    // does with it stops waiting for the card, so that a silent card does not hold this one back.
    m_recordingStop.emplace(std::move(pairHalt));
    m_pausedAtOpening = false;
    Opening request;
    request.path = path;
    request.recording = m_recording = ++m_handedOver;
    request.stop = m_recordingStop->Token();
    request.withAudio = withAudio;
    m_readable = false;
    if (m_opening) {
        // The one on its way is dropped when it arrives; only the last one handed over opens.
        m_next = std::move(request);
        return true;
    }
    m_opening = std::move(request);
    StartOpening();
    return true;
}

void CDirectShowMediaPlayer::StartOpening()
{
    const QString path = m_opening->path;
    const bool withAudio = m_opening->withAudio;
    const std::uint64_t recording = m_opening->recording;
    m_openWatcher.setFuture(QtConcurrent::run(&m_openThread, [this, path, withAudio, recording, stop = m_opening->stop] {
        return m_player.OpenFile(path, withAudio, recording, stop);
    }));
}

void CDirectShowMediaPlayer::FinishOpening()
{
    if (!m_opening || !m_openWatcher.isFinished())
        return;
    const HRESULT result = m_openWatcher.result();
    const Opening done = std::move(*m_opening);
    m_opening.reset();
    if (m_next) {
        m_opening = std::move(m_next);
        m_next.reset();
        StartOpening();
        return;
    }
    if (done.closed) {
        if (done.jumpTo || (!done.path.isEmpty() && SUCCEEDED(result)))
            Close(); // open after all: it goes now
    } else if (done.jumpTo) {
        FinishJump(done);
    } else if (FAILED(result)) {
        emit OpenFailed();
    } else {
        // The engine is open and stopped at the start, its first picture shown.
        ApplyAskedSettings(done);
        m_readable = true;
        const bool jumps = (done.position && *done.position != 0) || (done.rate && *done.rate != m_player.GetRate());
        if (done.wanted == MediaState::Paused && !jumps) {
            m_pausedAtOpening = true; // its picture is shown: nothing to start
            TellOpened();
        } else {
            const bool started = done.wanted == MediaState::Playing || done.wanted == MediaState::Paused;
            // A running engine moves without waiting for the picture there; one at the start already is.
            if (started)
                m_player.Play();
            if (!JumpForWhatWasAsked(done, 0, true)) {
                ApplyState(done.wanted);
                TellOpened();
            }
        }
    }
    if (m_graphEventsWaiting && !m_opening)
        DrainGraphEvents();
}

void CDirectShowMediaPlayer::StartJump(std::optional<std::int64_t> ms, MediaState wanted, std::optional<double> rate,
                                       bool opens)
{
    Opening jump;
    jump.jumpTo = ms ? std::max<std::int64_t>(0, *ms) : std::max<std::int64_t>(0, Position());
    jump.position = jump.jumpTo;
    jump.opens = opens;
    jump.wanted = wanted;
    LONGLONG duration = 0;
    jump.duration = SUCCEEDED(m_player.GetDuration(&duration)) ? duration / kUnitsPerMs : -1;
    m_opening = std::move(jump);
    const REFERENCE_TIME target = *m_opening->jumpTo * kUnitsPerMs;
    const bool moves = ms.has_value();
    m_openWatcher.setFuture(QtConcurrent::run(&m_openThread, [this, target, moves, rate] {
        if (rate) {
            // A new rate is a flushing jump to where the engine is.
            const HRESULT hr = m_player.SetRate(*rate);
            if (FAILED(hr) || !moves)
                return hr;
        }
        return m_player.SetPosition(target);
    }));
}

bool CDirectShowMediaPlayer::JumpForWhatWasAsked(const Opening& asked, std::int64_t from, bool opens)
{
    std::optional<std::int64_t> to;
    if (asked.position && *asked.position != from)
        to = asked.position;
    std::optional<double> rate;
    if (asked.rate && *asked.rate != m_player.GetRate())
        rate = asked.rate;
    if (!to && !rate)
        return false;
    StartJump(to, asked.wanted, rate, opens);
    return true;
}

void CDirectShowMediaPlayer::FinishJump(const Opening& done)
{
    // What was asked during the jump: another position or rate jumps again, the rest applies now.
    ApplyAskedSettings(done);
    if (JumpForWhatWasAsked(done, *done.jumpTo, done.opens))
        return;
    ApplyState(done.wanted);
    if (done.opens)
        TellOpened();
}

void CDirectShowMediaPlayer::TellOpened()
{
    m_player.FirstPictureShown();
    emit Opened();
}

void CDirectShowMediaPlayer::ApplyState(MediaState wanted)
{
    // A state change waits for no streaming thread: the engine's new state follows on its own.
    if (wanted == MediaState::Playing)
        m_player.Play();
    else if (wanted == MediaState::Paused)
        m_player.Pause();
    else if (wanted == MediaState::Stopped)
        m_player.Stop();
}

void CDirectShowMediaPlayer::DrainGraphEvents()
{
    m_graphEventsWaiting = false;
    // The end comes back as a posted message. An error that stopped the open recording's
    // streams (the card failed under it) means it cannot be read any further, unless the card
    // did not answer; an error of a recording that never opened was told when it failed.
    const HRESULT stopped = m_player.ProcessGraphEvents();
    if (FAILED(stopped) && m_readable) {
        Close();
        emit ReadFailed();
    }
}

void CDirectShowMediaPlayer::ApplyAskedSettings(const Opening& asked)
{
    if (asked.volume)
        m_player.SetVolume(VolumeForLevel(*asked.volume));
    if (asked.mute)
        m_player.SetMute(*asked.mute);
}

void CDirectShowMediaPlayer::Close()
{
    m_recordingStop.reset(); // nothing more of it is shown, nor waits for the card
    m_readable = false;
    m_pausedAtOpening = false;
    m_recording = 0; // what the card keeps of it is nobody's wait any more
    m_next.reset();
    if (m_opening) {
        m_opening->closed = true; // closed as soon as it is open, which it need not wait for
        return;
    }
    // Stopping the pipeline joins its threads; the one reading a card that stopped answering
    // lets go when the pipeline stops (the file source abandons its read). It runs on the
    // opening thread all the same, never the UI thread. Meanwhile the player answers as a
    // closed one.
    Opening closing;
    closing.closed = true;
    m_opening = std::move(closing);
    m_openWatcher.setFuture(QtConcurrent::run(&m_openThread, [this] { return m_player.RemoveSource(); }));
}

// --- Transport ---------------------------------------------------------------------------
// While a recording opens, what is asked is kept for it, and answered as the engine would.

bool CDirectShowMediaPlayer::Play()
{
    if (Opening* asked = Asked()) {
        if (asked->closed)
            return false;
        asked->wanted = MediaState::Playing;
        return true;
    }
    m_pausedAtOpening = false;
    return SUCCEEDED(m_player.Play());
}

bool CDirectShowMediaPlayer::Pause()
{
    if (Opening* asked = Asked()) {
        if (asked->wanted != MediaState::Playing)
            return false;
        asked->wanted = MediaState::Paused;
        return true;
    }
    if (m_pausedAtOpening)
        return true;
    return SUCCEEDED(m_player.Pause());
}

bool CDirectShowMediaPlayer::Stop()
{
    if (Opening* asked = Asked()) {
        if (asked->wanted != MediaState::Playing && asked->wanted != MediaState::Paused)
            return false;
        asked->wanted = MediaState::Stopped;
        return true;
    }
    if (m_pausedAtOpening) {
        m_pausedAtOpening = false; // the engine stands stopped already
        return true;
    }
    return SUCCEEDED(m_player.Stop());
}

MediaState CDirectShowMediaPlayer::State()
{
    if (const Opening* asked = Asked())
        return asked->closed ? MediaState::Stopped : asked->wanted;
    if (m_pausedAtOpening)
        return MediaState::Paused;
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
    if (const Opening* asked = Asked())
        return asked->duration; // not known before the recording is open
    LONGLONG duration = 0;
    return SUCCEEDED(m_player.GetDuration(&duration)) ? duration / kUnitsPerMs : -1;
}

std::int64_t CDirectShowMediaPlayer::Position()
{
    if (const Opening* asked = Asked())
        return asked->position.value_or(0);
    LONGLONG position = 0;
    return SUCCEEDED(m_player.GetCurrentPosition(&position)) ? position / kUnitsPerMs : -1;
}

bool CDirectShowMediaPlayer::Seek(std::int64_t ms)
{
    if (Opening* asked = Asked()) {
        asked->position = std::max<std::int64_t>(0, ms);
        return true;
    }
    if (!m_readable)
        return SUCCEEDED(m_player.SetPosition(ms * kUnitsPerMs)); // nothing streams: answered at once
    // The jump waits for the thread that reads the card.
    StartJump(ms, State(), std::nullopt);
    return true;
}

bool CDirectShowMediaPlayer::SetRate(double rate)
{
    if (!(rate > 0.0) || rate > 16.0)
        return false; // the engine's own limits
    if (Opening* asked = Asked()) {
        asked->rate = rate;
        return true;
    }
    if (!m_readable || rate == m_player.GetRate())
        return SUCCEEDED(m_player.SetRate(rate)); // nothing streams, or nothing changes: answered at once
    // Like a jump, it waits for the thread that reads the card.
    StartJump(std::nullopt, State(), rate);
    return true;
}

long CDirectShowMediaPlayer::VolumeForLevel(int level)
{
    return -static_cast<long>(10000 - 5000 * std::log10(static_cast<double>(level) + 1));
}

bool CDirectShowMediaPlayer::SetVolume(int level)
{
    if (Opening* asked = Asked()) {
        asked->volume = level;
        return true;
    }
    return SUCCEEDED(m_player.SetVolume(VolumeForLevel(level)));
}

bool CDirectShowMediaPlayer::SetMute(bool mute)
{
    if (Opening* asked = Asked()) {
        asked->mute = mute;
        return true;
    }
    return SUCCEEDED(m_player.SetMute(mute));
}

// --- The picture -------------------------------------------------------------------------
// The renderer is shared with the pipeline's threads already; only its size waits for the
// recording, since until then it is the last recording's.

QSize CDirectShowMediaPlayer::NativeVideoSize()
{
    // A jump keeps the recording's picture size; an opening one has none yet.
    const Opening* asked = Asked();
    std::int32_t width = 0, height = 0;
    if ((asked && !asked->jumpTo) || FAILED(m_player.GetNativeVideoSize(&width, &height)))
        return {};
    return {width, height};
}

bool CDirectShowMediaPlayer::SetPicture(const RECT* source, const RECT* destination)
{
    // While opening the renderer still holds the last recording's picture: the view only takes
    // the placement, for the first picture of this one. A jumping recording keeps its picture.
    if (const Opening* asked = Asked(); asked && !asked->jumpTo) {
        if (m_view)
            m_view->SetVideoPosition(source, destination);
        return m_view != nullptr;
    }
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
    if (Asked())
        return false; // no picture of this recording yet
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
    case WM_APP_CARD_WAIT:
        // Told also while a recording opens: a card that holds its opening holds the pair's.
        // Only the recording handed over last tells: the one let go may have told a Held just
        // before, and would never tell it ended.
        if (static_cast<WindowMessageEvent*>(event)->wParam() == m_recording)
            emit CardWaitChanged(CardWait(static_cast<WindowMessageEvent*>(event)->lParam()));
        return true;
    case WM_USER_MEDIA_EVENT:
        if (m_opening)
            m_graphEventsWaiting = true; // the engine is the opening thread's until it is open
        else
            DrainGraphEvents(); // posts WM_APP_PLAYBACK_ENDED here at the end
        return true;
    case WM_APP_PLAYBACK_ENDED:
        emit Ended();
        return true;
    default:
        return CMediaPlayer::event(event);
    }
}
