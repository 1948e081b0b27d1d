#pragma once
// Where the open recording pair stands, and what its players' reports make of it: the end of
// the pair, a front recording that ended early (its rear plays on alone), a recording that
// cannot be played, a card that holds what a recording needs next or does not answer. Fed what
// the players tell (their state, position, length, how the card stands with their read-ahead)
// and what the user asked (a pause), at each tick of the position timer and at each event; it
// answers what the pair does next and does nothing itself: no players, no widgets.
// Only the card's answer to a read says that the card waits: a position that stands still (a
// picture that does not change, one picture a second) is footage, never a card.
//
// The card's wait is one decision, taken from the set of the pair's recordings the card holds
// (CardStance), an opening one as a playing one: both engines hold their pictures while any is
// held, and play on (as the user last asked) once none is, however long the card kept them. It
// is taken again whenever the set or the pair changes: a wait told, a recording that opens,
// ends, fails or leaves, a new lead, a halt.

#include "MediaPlayer.h"

#include <cstdint>

// The phase of the open pair.
enum class PairPhase {
    Idle,         // nothing open, or halted for the next pair
    Opening,      // the front player has the front recording and has not told that it is in
    Playing,      // the front recording leads (playing or paused)
    RearPlaysOn,  // the front recording ended early: the rear one plays on alone and leads
    Ended,        // the pair's end was told (once per recording)
    Failed,       // the leading recording cannot be played: both players are closed
};

// What the pair does next.
enum class PairStep {
    Nothing,
    End,            // the leading recording reached its end: the pair's end is told
    LetRearPlayOn,  // the front recording ended early: the rear one plays on alone
    PlayRearInstead,// the front file cannot be played: its rear partner takes its place
    Fail,           // the leading recording cannot be played
};

// How the open pair's engines stand, from the user's wish and the card together (as a player
// pauses for its own wish or for its cache): they play only when the user asked to play and
// the card holds nothing the pair needs.
enum class CardStance {
    Plays,       // the card holds nothing the pair needs, and the user asked to play
    Pauses,      // the card holds nothing the pair needs, and the user paused
    Holds,       // the card holds what a recording needs next: both engines hold their pictures
    HoldsSilent, // and has not answered past its no-answer limit: the views say so meanwhile
};

// The engines hold for the card (whatever the user asked meanwhile).
inline bool HoldsForCard(CardStance stance)
{
    return stance == CardStance::Holds || stance == CardStance::HoldsSilent;
}

// Which player of the pair told something.
enum class PairSide { Lead, Rear };

// One player as a watch sees it.
struct PlayerReading {
    MediaState state = MediaState::NoMedia;
    std::int64_t position = -1;
    std::int64_t length = -1;
};

// The pair as a watch sees it.
struct PairReading {
    PairPhase phase = PairPhase::Idle;
    bool userPaused = false;
    // A rear recording is open beside the front one (opened, not broken): it may play on after
    // an early front end, or take the front's place.
    bool rearBeside = false;
    // The rear partner may still take the front's place (it is neither known broken nor
    // already playing in it).
    bool rearCanStandIn = false;
    PlayerReading lead;
    PlayerReading rear;
};

class PairPhaseWatch {
public:
    // A front recording that ends with more than this of its rear one past where it ended
    // ended early: the two cameras of an intact pair end within a second of each other.
    static constexpr std::int64_t kEarlyEndMs = 2000;
    // A reported time this close to the length is the end.
    static constexpr std::int64_t kEndWindowMs = 200;
    // Paused by itself this close to the end, the engine is at the end.
    static constexpr std::int64_t kEngineStopWindowMs = 1000;
    // Paused by itself for this long (over the watches in a row), wherever it is, it is at
    // the end.
    static constexpr int kSelfPausedAtAnEndMs = 1000;

    // engineReportsTime: the engine reports its time and end itself (and is only watched
    // for stopping); tickMs: the interval of the ticks.
    PairPhaseWatch(bool engineReportsTime, int tickMs) : m_reportsTime(engineReportsTime), m_tickMs(tickMs) {}

    // A new pair (or none): nothing seen so far counts.
    void Restart();
    // The rear recording plays on alone after an early front end and leads: what the card
    // holds of it still counts, the front's no more.
    void RearLeads();
    // The rear recording left the pair (it cannot be played): what the card holds of it no
    // longer counts.
    void RearLeaves();

    // A tick of the position timer.
    PairStep OnTick(const PairReading& pair);
    // The leading engine reported its time.
    PairStep OnLeadTime(const PairReading& pair, std::int64_t ms);
    // The leading engine told its end, or a rule found it.
    PairStep OnLeadEnded(const PairReading& pair);
    // The leading recording cannot be played: refused, failing on the player's own thread,
    // or halting its engine before it knew a length.
    static PairStep OnLeadCannotOpen(const PairReading& pair);
    // The leading recording could not be read any further.
    static PairStep OnLeadUnreadable(const PairReading& pair);
    // A player told how the card stands with its recording, opening or open: the stance's.
    void OnCardWait(const PairReading& pair, PairSide side, CardWait wait);
    // How the pair's engines stand now, with the card and the user's wish: a pair not followed
    // holds for no card.
    CardStance Stance(const PairReading& pair) const;

    // The phases whose players are watched for an end, a failure or a card's wait.
    static bool Follows(PairPhase phase);

    // The furthest the front recording got while it led.
    std::int64_t FrontReached() const { return m_reached; }

private:
    bool WaitsForCard() const { return m_lead != CardWait::Answering || m_rear != CardWait::Answering; }
    // The pair's end was told, or it was closed for good: nothing more is told.
    static bool Done(PairPhase phase);
    PairStep WatchEngineStop(const PairReading& pair);
    void Reach(const PairReading& pair, std::int64_t position);

    bool m_reportsTime;
    int m_tickMs;
    int m_selfPausedTicks = 0;       // ticks in a row that found the engine paused by itself
    std::int64_t m_reached = -1;     // the furthest position of the front recording seen
    CardWait m_lead = CardWait::Answering; // how the card stands with the leading recording
    CardWait m_rear = CardWait::Answering; // and with the rear one beside it
};
