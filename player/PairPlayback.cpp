#include "PairPlayback.h"

#include "RecordingName.h"

#include "platform/CardState.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>

namespace {
constexpr int kPositionTimerInterval = 200; // the older family's engine is polled for the position
constexpr std::int64_t kJumpMs = 10000;       // Rewind and FastForward
constexpr std::int64_t kStepMs = 3000;        // Left and Right
constexpr std::int64_t kEndWindowMs = 200;    // a reported time this close to the length is the end
constexpr std::int64_t kEngineStopWindowMs = 1000; // paused by itself this close to the end
// Paused by itself for this many watches in a row (a second), wherever it is, it is at the end.
constexpr int kSelfPausedWatchesAtAnEnd = 1000 / kPositionTimerInterval;
} // namespace

const EngineTiming EngineTiming::kPolled {false, false, 1000, true, -1};
const EngineTiming EngineTiming::kTimeEvents {true, true, 0, false, 50};

PairPlayback::PairPlayback(const EngineTiming& timing) : m_timing(timing) {}

PairPlayback::~PairPlayback()
{
    Release();
}

void PairPlayback::SetPlayers(std::unique_ptr<CMediaPlayer> front, std::unique_ptr<CMediaPlayer> rear)
{
    m_frontPlayer = std::move(front);
    m_rearPlayer = std::move(rear);
    // Either player may lead (the rear one after an early front end): each tells its time and
    // its end, which count while it leads.
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()}) {
        connect(player, &CMediaPlayer::Ended, this, [this, player] { OnEnded(player); });
        connect(player, &CMediaPlayer::TimeChanged, this, [this, player](std::int64_t ms) { OnTimeChanged(player, ms); });
    }
    connect(m_frontPlayer.get(), &CMediaPlayer::Opened, this, &PairPlayback::OnFrontOpened);
    connect(m_frontPlayer.get(), &CMediaPlayer::OpenFailed, this, [this] {
        if (m_awaitingFront)
            Fail();
    });
    connect(m_rearPlayer.get(), &CMediaPlayer::Opened, this, [this] { m_awaitingRear = false; });
    connect(m_rearPlayer.get(), &CMediaPlayer::OpenFailed, this, [this] {
        if (m_awaitingRear)
            OnRearCannotPlay();
    });
    // A recording the card cannot give any more is told for itself; the list stays on it.
    connect(m_frontPlayer.get(), &CMediaPlayer::ReadFailed, this, &PairPlayback::CloseBothAndFail);
    connect(m_rearPlayer.get(), &CMediaPlayer::ReadFailed, this, &PairPlayback::OnRearCannotPlay);
}

std::int64_t PairPlayback::Duration() const
{
    return Lead() ? std::max<std::int64_t>(0, Lead()->Duration()) : 0;
}

// --- Opening a pair ----------------------------------------------------------------------

bool PairPlayback::Open(const QString& requestedPath, bool isFront, const BeforeOpening& beforeOpening)
{
    Halt(!requestedPath.isEmpty());
    m_brokenFront.clear();
    m_brokenRear.clear();
    m_beforeOpening = beforeOpening;
    if (requestedPath.isEmpty() || !m_frontPlayer)
        return requestedPath.isEmpty();

    // The partner rule only touches a recorder's name; anything else has no partner. Whether
    // the partner exists the folder's scan knows (it lists files only: no folder or named
    // pipe by a partner's name); the card is not asked, since it may have stopped answering.
    QString path = requestedPath;
    QString partner = PartnerRecordingPath(path, isFront);
    const bool front = isFront || NamesFrontCamera(path);
    m_pairState = front ? PAIR_FRONT_ONLY : PAIR_REAR_ONLY;
    if (!partner.isEmpty() && m_isListed && m_isListed(partner)) {
        if (!isFront)
            std::swap(path, partner);
        m_pairState = PAIR_BOTH;
    } else {
        partner.clear();
    }
    m_frontPath = path;
    m_rearPath = partner;
    // A card that holds its calls is not asked again until it answers (CCardState): the pair
    // fails at once, as it would after the card had kept it kNoAnswer. The window still shows
    // the pair as chosen (its telemetry read fails at once too), and nothing of the last one.
    if (!CCardState::Answers(CCardState::CardOf(QFile::encodeName(m_frontPath).toStdString()))) {
        if (m_beforeOpening)
            m_beforeOpening(m_frontPath);
        GiveUpOnTheCard();
        return false;
    }
    return HandOver() || Fail();
}

bool PairPlayback::HandOver()
{
    if (m_beforeOpening)
        m_beforeOpening(m_frontPath);
    // Awaited before it is handed over: an engine may tell Opened within Open.
    m_awaitingFront = true;
    m_openAnswerTimer.start(m_noAnswerMs, this);
    bool opened = false;
    if (m_pairState == PAIR_REAR_ONLY) {
        m_rearPlayer->Close(); // its view shows the idle picture
        opened = m_frontPlayer->Open(m_frontPath, true);
    } else {
        opened = m_frontPlayer->Open(m_frontPath, true);
        if (opened && m_rearPath.isEmpty()) {
            // No stale rear picture of another recording stays beside this one.
            m_rearPlayer->Close();
        } else if (opened) {
            // Awaited before it is handed over, as the front one.
            m_awaitingRear = true;
            if (m_rearPlayer->Open(m_rearPath, false))
                m_rearPlayer->SetMute(true);
            else
                OnRearCannotPlay();
        }
    }
    ApplyRate();
    if (opened)
        Start();
    return opened;
}

void PairPlayback::OnFrontOpened()
{
    // An engine that opens after Open returned knows the recording's length only now.
    if (!m_awaitingFront)
        return; // a recording halted before it was in
    m_awaitingFront = false;
    m_openAnswerTimer.stop();
    SetSeekable(true);
}

void PairPlayback::Halt(bool reopening)
{
    m_doubleRate = false;
    HaltPlayers(reopening);
    // A player about to open the next recording takes the rate with it: setting it on the
    // halted one first would make it seek, and wait for a card that may have stopped answering.
    if (!reopening)
        ApplyRate();
    SetSeekable(false);
}

void PairPlayback::HaltPlayers(bool reopening)
{
    m_awaitingFront = false;
    m_awaitingRear = false;
    m_rearPlaysOn = false;
    m_openAnswerTimer.stop();
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()}) {
        if (!player)
            continue;
        if (m_timing.haltsByStop)
            player->Stop();
        else
            player->Pause();
        // A player about to open the next recording starts that one at 0: going back first
        // would only flush the engine for a picture nobody sees.
        if (!reopening)
            player->Seek(0);
        player->SetMute(false);
    }
    // What the halted recording still had on its way (its time, its end) is not this
    // recording's: the next one would otherwise end as soon as it starts.
    DropEventsOnTheirWay();
    m_endSignalled = false;
    ForgetWatches();
}

void PairPlayback::ForgetWatches()
{
    m_selfPausedWatches = 0;
    m_lastPosition = -1;
    m_stillWatches = 0;
    m_movedSinceOpen = false;
}

void PairPlayback::DropEventsOnTheirWay()
{
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()}) {
        if (!player)
            continue; // a null receiver would drop every window's events of the kind
        QCoreApplication::removePostedEvents(player, WM_APP_PLAYBACK_ENDED);
        if (m_timing.reportsTime)
            QCoreApplication::removePostedEvents(player, WM_USER_MEDIA_EVENT);
    }
    QCoreApplication::removePostedEvents(this, WM_APP_PLAYBACK_ENDED);
}

void PairPlayback::Start()
{
    SetPlaying(true);
    SetSeekable(true);
    if (m_timing.firstOpenVolume >= 0 && !m_firstOpenVolumeSet) {
        m_firstOpenVolumeSet = true;
        m_frontPlayer->SetVolume(m_timing.firstOpenVolume);
        emit volumeSet(m_timing.firstOpenVolume);
    }
    if (m_pairState != PAIR_REAR_ONLY)
        m_rearPlayer->SetMute(true);
    emit started();
}

void PairPlayback::SetSeekable(bool seekable)
{
    if (seekable && m_frontPlayer) {
        StartPositionTimer(kPositionTimerInterval); // a time-reporting engine: watches for its stop
        emit seekableChanged(true, Duration());
    } else {
        StopPositionTimer();
        emit seekableChanged(false, 0);
    }
}

// --- Transport ---------------------------------------------------------------------------

void PairPlayback::ApplyRate()
{
    // One place sets the players' rate and tells the flag.
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()})
        if (player)
            player->SetRate(m_doubleRate ? 2.0 : 1.0);
    emit rateChanged(m_doubleRate);
}

void PairPlayback::SetDoubleRate(bool doubleRate)
{
    m_doubleRate = doubleRate;
    ApplyRate();
}

bool PairPlayback::SetPlaying(bool play)
{
    if (!m_frontPlayer)
        return false;
    m_userPaused = !play;
    // The rear player follows the front one while both play; alone it leads.
    const bool rearBeside = m_pairState == PAIR_BOTH && !m_rearPlaysOn && m_brokenRear.isEmpty();
    for (CMediaPlayer* player : {Lead(), rearBeside ? m_rearPlayer.get() : nullptr}) {
        if (player && play)
            player->Play();
        else if (player)
            player->Pause();
    }
    return m_timing.reportsTime || Lead()->State() == (play ? MediaState::Playing : MediaState::Paused);
}

void PairPlayback::SeekPlayers(std::int64_t ms)
{
    if (!m_frontPlayer)
        return;
    m_frontPlayer->Seek(ms);
    m_rearPlayer->Seek(ms);
}

void PairPlayback::SeekTo(std::int64_t ms)
{
    SeekPlayers(ms);
    emit sought(ms);
}

void PairPlayback::Rewind(std::int64_t from)
{
    if (m_frontPlayer)
        SeekTo(std::max<std::int64_t>(0, from - kJumpMs));
}

void PairPlayback::FastForward(std::int64_t from)
{
    if (!m_frontPlayer)
        return;
    std::int64_t target = from + kJumpMs;
    const std::int64_t duration = Duration();
    if (target > duration)
        target = std::max<std::int64_t>(0, duration - m_timing.fastForwardEndMarginMs);
    SeekTo(target);
}

void PairPlayback::Step(int direction)
{
    CMediaPlayer* lead = Lead();
    if (!lead)
        return;
    const bool wasPlaying = lead->State() == MediaState::Playing;
    if (wasPlaying && m_timing.pausesForStep)
        lead->Pause();
    const std::int64_t duration = lead->Duration();
    const std::int64_t position = lead->Position() + direction * kStepMs;
    if (position > 0 && position <= duration)
        SeekTo(position);
    else if (direction < 0 && position <= 0)
        SeekTo(0);
    if (wasPlaying)
        lead->Play();
}

void PairPlayback::SetVolume(int level)
{
    if (m_frontPlayer)
        m_frontPlayer->SetVolume(level);
}

bool PairPlayback::PauseForDialog(CMediaPlayer* source)
{
    if (!source || source->State() != MediaState::Playing)
        return false;
    // What plays pauses: a front player closed while its rear plays on stays closed.
    SetPlaying(false);
    return true;
}

// --- Following the play position and the end of a recording -----------------------------

void PairPlayback::StartPositionTimer(int milliseconds)
{
    m_positionTimer.start(milliseconds, this);
}

void PairPlayback::StopPositionTimer()
{
    m_positionTimer.stop();
}

void PairPlayback::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_openAnswerTimer.timerId()) {
        m_openAnswerTimer.stop();
        if (m_awaitingFront && m_frontPlayer)
            GiveUpOnTheCard();
        return;
    }
    if (event->timerId() != m_positionTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (!m_frontPlayer)
        return;
    // A polled engine is asked for its position; one that reports its time itself is only
    // watched for stopping at the end.
    if (m_timing.reportsTime)
        WatchForEngineStop();
    else if (Lead()->State() == MediaState::Playing)
        emit positionChanged(Lead()->Position(), Lead()->Duration());
    if (m_positionTimer.isActive())
        WatchForProgress();
}

void PairPlayback::WatchForProgress()
{
    // A card that stops answering under a playing recording gives no error: the engine waits
    // in its read and says it plays, and its position stands still once the pictures it read
    // ahead are shown. An engine that tells how long the card has held its read is believed
    // at once: it may have read many seconds ahead. A recording that played to its end, or
    // one the user paused, stands still for its own reasons; and so does the time of an
    // engine that never kept it for this recording (it never moved since the open).
    CMediaPlayer* lead = Lead();
    if (m_awaitingFront || m_endSignalled || m_userPaused || lead->State() != MediaState::Playing) {
        m_lastPosition = -1;
        m_stillWatches = 0;
        return;
    }
    const std::int64_t position = lead->Position();
    if (position != m_lastPosition) {
        m_movedSinceOpen = m_movedSinceOpen || m_lastPosition >= 0;
        m_stillWatches = 0;
    } else if (m_movedSinceOpen) {
        ++m_stillWatches;
    }
    m_lastPosition = position;
    if (m_stillWatches * kPositionTimerInterval >= m_noAnswerMs || lead->UnansweredReadMs() >= m_noAnswerMs)
        GiveUpOnTheCard();
}

void PairPlayback::OnTimeChanged(const CMediaPlayer* player, std::int64_t ms)
{
    CMediaPlayer* lead = Lead();
    if (player != lead)
        return;
    const std::int64_t length = lead->Duration();
    if (lead->State() == MediaState::Playing)
        emit positionChanged(ms, length);
    // Paused at the end the engine may never report the end itself: a time this close to a
    // known length is the end. An unknown length ends nothing.
    if (length > 0 && ms > length - kEndWindowMs)
        OnLeadEnded();
}

void PairPlayback::WatchForEngineStop()
{
    // The newer engine pauses itself at the end of a recording and then reports neither the
    // end nor the last few hundred milliseconds of time (its time events come every 250 to
    // 500 ms), so the time rule alone may never see the end. Paused without the user
    // pausing, close to a known length, it is at the end. Halted by itself before it ever
    // knew a length, it found nothing it could play in the file.
    // A recording cut short (the card pulled while it was written, a file copied in part)
    // holds less than its header's length: the engine pauses for good where its pictures end,
    // far from that length. A pause of its own that lasts is that end; a pause for a moment
    // (around a step's jump) is not.
    if (m_userPaused) {
        m_selfPausedWatches = 0;
        return;
    }
    CMediaPlayer* lead = Lead();
    const MediaState state = lead->State();
    const std::int64_t length = lead->Duration();
    m_selfPausedWatches = state == MediaState::Paused ? m_selfPausedWatches + 1 : 0;
    if (length <= 0 && state != MediaState::Playing)
        Fail();
    else if (state == MediaState::Paused && length > 0
             && (m_selfPausedWatches >= kSelfPausedWatchesAtAnEnd || lead->Position() > length - kEngineStopWindowMs))
        OnLeadEnded();
}

void PairPlayback::CloseBoth()
{
    // Nothing of the last recording stays in either view, and nothing the engine still had
    // on its way (its opening, its end) makes the closed recording seekable again or moves
    // the list on. The players close on their own threads where that waits for the card.
    m_awaitingFront = false;
    m_awaitingRear = false;
    m_openAnswerTimer.stop();
    m_endSignalled = true;
    m_frontPlayer->Close();
    m_rearPlayer->Close();
    DropEventsOnTheirWay();
    SetSeekable(false);
}

bool PairPlayback::Fail()
{
    if (!m_frontPlayer)
        return false;
    // A rear file known to be broken gets no second chance in the front player.
    if (m_pairState == PAIR_BOTH && m_brokenRear.isEmpty() && PlayRearInPlaceOfFront())
        return true;
    CloseBothAndFail();
    return false;
}

bool PairPlayback::PlayRearInPlaceOfFront()
{
    // The rear camera's recording may be whole when the front one is not: it plays as it does
    // when the front file is missing, and the front file's failure is told beside it. Halting
    // again drops what the broken front still had on its way.
    m_brokenFront = m_frontPath;
    Halt(true);
    m_pairState = PAIR_REAR_ONLY;
    m_frontPath = m_rearPath;
    m_rearPath.clear();
    emit frontCannotPlay(m_brokenFront);
    return HandOver();
}

void PairPlayback::CloseBothAndFail()
{
    CloseBoth();
    emit failed();
}

void PairPlayback::GiveUpOnTheCard()
{
    CloseBoth();
    emit notAnswering();
}

void PairPlayback::OnRearCannotPlay()
{
    // Leading, the rear recording is the pair's: it cannot be played any further.
    if (m_rearPlaysOn) {
        CloseBothAndFail();
        return;
    }
    // Beside the front one, the front recording plays on alone, as it does when its partner
    // is missing, and the broken rear file is told.
    m_awaitingRear = false;
    m_rearPlayer->Close();
    if (m_rearPath.isEmpty() || !m_brokenRear.isEmpty())
        return;
    m_brokenRear = m_rearPath;
    emit rearCannotPlay(m_brokenRear);
}

void PairPlayback::OnEnded(const CMediaPlayer* player)
{
    if (player != Lead() || LetRearPlayOn())
        return;
    if (m_timing.reportsTime)
        SetSeekable(false);
    SignalEnd();
}

void PairPlayback::OnLeadEnded()
{
    if (!LetRearPlayOn())
        SignalEnd();
}

bool PairPlayback::LetRearPlayOn()
{
    // A power loss cuts the front file short and may leave its rear partner whole: the rear
    // recording's second part is shown too, before the pair moves on. The two cameras of an
    // intact pair end together, and their pair ends as the front one does.
    if (m_endSignalled || m_rearPlaysOn || m_pairState != PAIR_BOTH || m_awaitingRear || !m_brokenRear.isEmpty()
        || m_rearPlayer->State() != MediaState::Playing)
        return false;
    const std::int64_t length = m_rearPlayer->Duration();
    const std::int64_t position = m_rearPlayer->Position();
    if (length <= 0 || position < 0 || length - position <= kEarlyEndMs)
        return false;
    m_rearPlaysOn = true;
    m_frontPlayer->Close(); // its view idles
    ForgetWatches();
    emit frontEndedEarly(m_frontPath);
    return true;
}

void PairPlayback::SignalEnd()
{
    if (m_endSignalled)
        return;
    m_endSignalled = true;
    PostMessage(this, WM_APP_PLAYBACK_ENDED);
}

bool PairPlayback::event(QEvent* event)
{
    if (static_cast<int>(event->type()) != WM_APP_PLAYBACK_ENDED)
        return QObject::event(event);
    emit ended();
    return true;
}

void PairPlayback::Release()
{
    StopPositionTimer();
    m_openAnswerTimer.stop();
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()})
        if (player) {
            player->DetachEvents();
            player->disconnect(this);
        }
    m_frontPlayer.reset();
    m_rearPlayer.reset();
    QCoreApplication::removePostedEvents(this, WM_APP_PLAYBACK_ENDED);
}
