#include "PairPhaseWatch.h"

#include <algorithm>

bool PairPhaseWatch::Follows(PairPhase phase)
{
    return phase == PairPhase::Opening || phase == PairPhase::Playing || phase == PairPhase::RearPlaysOn;
}

bool PairPhaseWatch::Done(PairPhase phase)
{
    return phase == PairPhase::Ended || phase == PairPhase::Failed;
}

void PairPhaseWatch::Restart()
{
    m_selfPausedTicks = 0;
    m_reached = -1;
    m_lead = m_rear = CardWait::Answering;
}

void PairPhaseWatch::RearLeads()
{
    const CardWait rear = m_rear;
    Restart();
    m_lead = rear;
}

void PairPhaseWatch::RearLeaves()
{
    m_rear = CardWait::Answering;
}

void PairPhaseWatch::Reach(const PairReading& pair, std::int64_t position)
{
    // Only the front recording's own time counts: while it opens, the player may still tell
    // the last recording's.
    if (pair.phase == PairPhase::Playing)
        m_reached = std::max(m_reached, position);
}

PairStep PairPhaseWatch::OnTick(const PairReading& pair)
{
    if (!Follows(pair.phase))
        return PairStep::Nothing;
    if (pair.lead.state == MediaState::Playing)
        Reach(pair, pair.lead.position);
    // A polled engine tells its end itself; one that reports its time is watched for stopping
    // at the end.
    return m_reportsTime ? WatchEngineStop(pair) : PairStep::Nothing;
}

PairStep PairPhaseWatch::WatchEngineStop(const PairReading& pair)
{
    // The newer engine pauses itself at the end of a recording and then reports neither the
    // end nor the last few hundred milliseconds of time (its time events come every 250 to
    // 500 ms), so the time rule alone may never see the end. Paused without the user
    // pausing, close to a known length, it is at the end. Halted by itself before it ever
    // knew a length, it found nothing it could play in the file.
    // A recording cut short (the card pulled while it was written, a file copied in part)
    // holds less than its header's length: the engine pauses for good where its pictures end,
    // far from that length. A pause of its own that lasts is that end; a pause for a moment
    // (around a step's jump) is not; nor is one the pair holds for the card.
    if (Stance(pair) != CardStance::Plays) {
        m_selfPausedTicks = 0;
        return PairStep::Nothing;
    }
    const PlayerReading& lead = pair.lead;
    m_selfPausedTicks = lead.state == MediaState::Paused ? m_selfPausedTicks + 1 : 0;
    if (lead.length <= 0 && lead.state != MediaState::Playing)
        return OnLeadCannotOpen(pair);
    if (lead.state == MediaState::Paused && lead.length > 0
        && (m_selfPausedTicks * m_tickMs >= kSelfPausedAtAnEndMs || lead.position > lead.length - kEngineStopWindowMs))
        return OnLeadEnded(pair);
    return PairStep::Nothing;
}

void PairPhaseWatch::OnCardWait(const PairReading& pair, PairSide side, CardWait wait)
{
    if (!Follows(pair.phase)) {
        m_lead = m_rear = CardWait::Answering;
        return;
    }
    // An opening the card keeps waits as a playing recording does: the pair opens, and plays
    // as the user last asked, once the card answers.
    (side == PairSide::Lead ? m_lead : m_rear) = wait;
}

CardStance PairPhaseWatch::Stance(const PairReading& pair) const
{
    if (!Follows(pair.phase))
        return CardStance::Plays;
    if (!WaitsForCard())
        return pair.userPaused ? CardStance::Pauses : CardStance::Plays;
    return m_lead == CardWait::Silent || m_rear == CardWait::Silent ? CardStance::HoldsSilent : CardStance::Holds;
}

PairStep PairPhaseWatch::OnLeadTime(const PairReading& pair, std::int64_t ms)
{
    if (Done(pair.phase))
        return PairStep::Nothing;
    Reach(pair, ms);
    // Paused at the end the engine may never report the end itself: a time this close to a
    // known length is the end. An unknown length ends nothing.
    if (pair.lead.length > 0 && ms > pair.lead.length - kEndWindowMs)
        return OnLeadEnded(pair);
    return PairStep::Nothing;
}

PairStep PairPhaseWatch::OnLeadEnded(const PairReading& pair)
{
    // An end counts once, and not for a pair closed for good; an engine's end before anything
    // was handed to it is its own (what went before was halted, and its events dropped).
    if (Done(pair.phase))
        return PairStep::Nothing;
    if (pair.phase == PairPhase::RearPlaysOn)
        return PairStep::End;
    // A power loss cuts the front file short and may leave its rear partner whole: the rear
    // recording's second part is shown too, before the pair moves on. The two cameras of an
    // intact pair end together, however far one of them runs behind the other (each starts
    // when its own opening ends; a read may hold one back): so it is the rear's length that
    // is weighed against where the front ended, not what the rear still has to play.
    // A rear the pair holds for the card plays all the same: it goes on once the card answers.
    const PlayerReading& rear = pair.rear;
    const bool rearPlays = rear.state == MediaState::Playing
        || (rear.state == MediaState::Paused && HoldsForCard(Stance(pair)));
    if (!pair.rearBeside || !rearPlays || rear.length <= 0 || rear.position < 0
        || rear.length - rear.position <= kEndWindowMs)
        return PairStep::End;
    std::int64_t frontEnd = std::max(m_reached, pair.lead.position);
    if (frontEnd <= 0)
        frontEnd = pair.lead.length;
    return frontEnd > 0 && rear.length - frontEnd > kEarlyEndMs ? PairStep::LetRearPlayOn : PairStep::End;
}

PairStep PairPhaseWatch::OnLeadCannotOpen(const PairReading& pair)
{
    if (!Follows(pair.phase))
        return PairStep::Nothing;
    // The rear camera's recording may be whole when the front one is not: it takes the front's
    // place as it does when the front file is missing. Once the rear leads, its failure is
    // the pair's.
    if (pair.phase != PairPhase::RearPlaysOn && pair.rearCanStandIn)
        return PairStep::PlayRearInstead;
    return PairStep::Fail;
}

PairStep PairPhaseWatch::OnLeadUnreadable(const PairReading& pair)
{
    return Follows(pair.phase) ? PairStep::Fail : PairStep::Nothing;
}
