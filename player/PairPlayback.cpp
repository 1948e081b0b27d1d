#include "PairPlayback.h"

#include "RecordingName.h"

#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>

namespace {
constexpr int kPositionTimerInterval = 200; // the older family's engine is polled for the position
constexpr std::int64_t kJumpMs = 10000;       // Rewind and FastForward
constexpr std::int64_t kStepMs = 3000;        // Left and Right

PlayerReading ReadingOf(CMediaPlayer& player)
{
    return {player.State(), player.Position(), player.Duration()};
}
} // namespace

const EngineTiming EngineTiming::kPolled {false, false, 1000, true, -1};
const EngineTiming EngineTiming::kTimeEvents {true, true, 0, false, 50};

PairPlayback::PairPlayback(const EngineTiming& timing)
    : m_timing(timing), m_watch(timing.reportsTime, kPositionTimerInterval)
{
}

PairPlayback::~PairPlayback()
{
    Release();
}

void PairPlayback::SetPlayers(std::unique_ptr<CMediaPlayer> front, std::unique_ptr<CMediaPlayer> rear)
{
    m_frontPlayer = std::move(front);
    m_rearPlayer = std::move(rear);
    // Either player may lead (the rear one after an early front end): each tells its time, its
    // end and its read failure, which count while it leads.
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()}) {
        connect(player, &CMediaPlayer::Ended, this, [this, player] { OnEnded(player); });
        connect(player, &CMediaPlayer::TimeChanged, this, [this, player](std::int64_t ms) { OnTimeChanged(player, ms); });
        connect(player, &CMediaPlayer::ReadFailed, this, [this, player] { OnReadFailed(player); });
        connect(player, &CMediaPlayer::CardWaitChanged, this,
                [this, player](CardWait wait) { OnCardWait(player, wait); });
    }
    // The front one opens as the leading recording, the rear one beside it.
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()}) {
        connect(player, &CMediaPlayer::Opened, this, [this, player] { OnOpened(player); });
        connect(player, &CMediaPlayer::OpenFailed, this, [this, player] { OnOpenFailed(player); });
    }
}

MediaState PairPlayback::StateAsAsked(CMediaPlayer* player) const
{
    if (!player)
        return MediaState::NoMedia;
    const std::vector<CMediaPlayer*> playing = Playing();
    if (WaitsForCard() && std::find(playing.begin(), playing.end(), player) != playing.end())
        return m_userPaused ? MediaState::Paused : MediaState::Playing;
    return player->State();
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
    // A card that holds its calls holds the opening as it holds a playing pair: the players'
    // read-ahead tells it, and the pair opens once the card answers.
    return HandOver() || Act(PairPhaseWatch::OnLeadCannotOpen(Reading()));
}

bool PairPlayback::HandOver()
{
    if (m_beforeOpening)
        m_beforeOpening(m_frontPath);
    m_pairHalt.emplace();
    const std::stop_token halt = m_pairHalt->Token();
    // Awaited before it is handed over: an engine may tell Opened within Open.
    m_phase = PairPhase::Opening;
    bool opened = false;
    if (m_pairState == PAIR_REAR_ONLY) {
        m_rearPlayer->Close(); // its view shows the idle picture
        opened = m_frontPlayer->Open(m_frontPath, true, halt);
    } else {
        opened = m_frontPlayer->Open(m_frontPath, true, halt);
        if (opened && m_rearPath.isEmpty()) {
            // No stale rear picture of another recording stays beside this one.
            m_rearPlayer->Close();
        } else if (opened) {
            // Awaited before it is handed over, as the front one.
            m_rearPart = RearPart::Opening;
            if (m_rearPlayer->Open(m_rearPath, false, halt))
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

void PairPlayback::OnOpened(const CMediaPlayer* player)
{
    if (player == Rear() && m_rearPart == RearPart::Opening)
        m_rearPart = RearPart::Open;
    // An engine that opens after Open returned knows the recording's length only now.
    if (player != Lead() || m_phase != PairPhase::Opening)
        return; // a recording halted before it was in
    m_phase = RearPlaysOn() ? PairPhase::RearPlaysOn : PairPhase::Playing;
    SetSeekable(true);
    ApplyStance(); // what the card held of the opening recordings holds the pair now
}

void PairPlayback::OnOpenFailed(const CMediaPlayer* player)
{
    if (player == Lead() && m_phase == PairPhase::Opening)
        Act(PairPhaseWatch::OnLeadCannotOpen(Reading()));
    else if (player == Rear() && m_rearPart == RearPart::Opening)
        OnRearCannotPlay();
}

void PairPlayback::Halt(bool reopening)
{
    // The pair let go for another waits for nothing of its own: its engines halt at once.
    if (reopening)
        m_pairHalt.reset();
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
    m_phase = PairPhase::Idle;
    m_rearPart = RearPart::None;
    m_lead = nullptr;
    ForgetStance();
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
    // While the pair holds for the card the wish waits: the engines play on, or stay paused,
    // once the card answers.
    if (WaitsForCard())
        return true;
    m_stance = m_watch.Stance(Reading());
    // The rear player follows the front one while both play; alone it leads.
    for (CMediaPlayer* player : Playing()) {
        if (play)
            player->Play();
        else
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
    // The user's wish decides, not the engine's state: a pair held for the card would play on
    // behind the dialog once the card answers.
    if (StateAsAsked(source) != MediaState::Playing)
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
    if (event->timerId() != m_positionTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (!m_frontPlayer)
        return;
    // The bar follows the pictures: the engine's own time may run ahead of them, or stand
    // still while the pictures it read ahead still play.
    if (Lead()->State() == MediaState::Playing)
        emit positionChanged(Lead()->ShownTime(), Lead()->Duration());
    Act(m_watch.OnTick(Reading()));
}

PairReading PairPlayback::Reading() const
{
    PairReading pair;
    pair.phase = m_phase;
    pair.userPaused = m_userPaused;
    pair.rearBeside = !RearPlaysOn() && m_rearPart == RearPart::Open;
    pair.rearCanStandIn = m_pairState == PAIR_BOTH && m_rearPart != RearPart::Broken && !RearPlaysOn();
    pair.lead = ReadingOf(*Lead());
    if (m_pairState == PAIR_BOTH)
        pair.rear = ReadingOf(*m_rearPlayer);
    return pair;
}

bool PairPlayback::Act(PairStep step)
{
    switch (step) {
    case PairStep::Nothing:
        break;
    case PairStep::End:
        SignalEnd();
        break;
    case PairStep::LetRearPlayOn:
        LetRearPlayOn();
        break;
    case PairStep::PlayRearInstead:
        if (PlayRearInPlaceOfFront())
            return true;
        CloseBothAndFail();
        break;
    case PairStep::Fail:
        CloseBothAndFail();
        break;
    }
    return false;
}

std::vector<CMediaPlayer*> PairPlayback::Playing() const
{
    std::vector<CMediaPlayer*> players {Lead()};
    if (!RearPlaysOn() && (m_rearPart == RearPart::Opening || m_rearPart == RearPart::Open))
        players.push_back(m_rearPlayer.get());
    return players;
}

void PairPlayback::OnCardWait(const CMediaPlayer* player, CardWait wait)
{
    const std::vector<CMediaPlayer*> playing = Playing();
    const auto at = std::find(playing.begin(), playing.end(), player);
    if (at == playing.end())
        return; // a rear recording closed beside its front: it no longer counts
    m_watch.OnCardWait(Reading(), at == playing.begin() ? PairSide::Lead : PairSide::Rear, wait);
    ApplyStance();
}

void PairPlayback::ApplyStance()
{
    const CardStance stance = m_watch.Stance(Reading());
    if (stance == m_stance)
        return;
    const bool held = HoldsForCard(m_stance);
    const bool holds = HoldsForCard(stance);
    const bool wasSilent = m_stance == CardStance::HoldsSilent;
    m_stance = stance;
    // Holding is each engine's own pause, its decoders and pictures kept: playing on needs no
    // jump, and both views go on from the pictures that stood, in step.
    if (holds != held)
        for (CMediaPlayer* player : Playing()) {
            if (holds)
                player->Pause();
            else if (stance == CardStance::Plays)
                player->Play();
        }
    if (holds && !held && m_phase == PairPhase::Opening)
        emit openingHeld();
    if (wasSilent != (stance == CardStance::HoldsSilent))
        emit cardSilent(!wasSilent);
}

void PairPlayback::ForgetStance()
{
    // The pair halts or closes: its engines hold for nothing any more.
    const bool wasSilent = m_stance == CardStance::HoldsSilent;
    m_stance = CardStance::Plays;
    m_watch.Restart();
    if (wasSilent)
        emit cardSilent(false);
}

void PairPlayback::OnTimeChanged(const CMediaPlayer* player, std::int64_t ms)
{
    CMediaPlayer* lead = Lead();
    if (player != lead)
        return;
    if (lead->State() == MediaState::Playing)
        emit positionChanged(ms, lead->Duration());
    Act(m_watch.OnLeadTime(Reading(), ms));
}

void PairPlayback::OnEnded(const CMediaPlayer* player)
{
    if (player != Lead())
        return;
    const PairStep step = m_watch.OnLeadEnded(Reading());
    // The newer engine has let the recording go: nothing of it can be sought any more.
    if (step == PairStep::End && m_timing.reportsTime)
        SetSeekable(false);
    Act(step);
}

void PairPlayback::OnReadFailed(const CMediaPlayer* player)
{
    // A recording the card cannot give any more is told for itself; the list stays on it.
    if (player == Lead())
        Act(PairPhaseWatch::OnLeadUnreadable(Reading()));
    else if (player == Rear())
        OnRearCannotPlay();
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
    // Nothing of the last recording stays in either view, and nothing the engine still had
    // on its way (its opening, its end) makes the closed recording seekable again or moves
    // the list on. The players close on their own threads where that waits for the card.
    m_phase = PairPhase::Failed;
    m_pairHalt.reset();
    ForgetStance();
    m_frontPlayer->Close();
    m_rearPlayer->Close();
    DropEventsOnTheirWay();
    SetSeekable(false);
    emit failed();
}

void PairPlayback::OnRearCannotPlay()
{
    // Leading, the rear recording is the pair's: it cannot be played any further.
    if (RearPlaysOn()) {
        Act(PairPhaseWatch::OnLeadUnreadable(Reading()));
        return;
    }
    // Beside the front one, the front recording plays on alone, as it does when its partner
    // is missing, and the broken rear file is told.
    const bool rearFollowed = m_rearPart == RearPart::Opening || m_rearPart == RearPart::Open;
    if (!rearFollowed || (m_phase != PairPhase::Opening && m_phase != PairPhase::Playing))
        return;
    m_rearPart = RearPart::Broken;
    m_rearPlayer->Close();
    m_watch.RearLeaves();
    ApplyStance();
    emit rearCannotPlay(m_rearPath);
}

void PairPlayback::LetRearPlayOn()
{
    m_phase = PairPhase::RearPlaysOn;
    m_lead = m_rearPlayer.get();
    m_frontPlayer->Close(); // its view idles
    m_watch.RearLeads();
    ApplyStance();
    emit frontEndedEarly(m_frontPath);
}

void PairPlayback::SignalEnd()
{
    m_phase = PairPhase::Ended;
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
    for (CMediaPlayer* player : {m_frontPlayer.get(), m_rearPlayer.get()})
        if (player) {
            player->DetachEvents();
            player->disconnect(this);
        }
    m_frontPlayer.reset();
    m_rearPlayer.reset();
    QCoreApplication::removePostedEvents(this, WM_APP_PLAYBACK_ENDED);
}
