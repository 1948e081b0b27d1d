#pragma once
// Where the open recording pair stands, and what its players' reports make of it: the end of
// the pair, a front recording that ended early (its rear plays on alone), a recording that
// cannot be played, a card that holds the reads or stopped answering. Fed what the players
// tell (their state, position, length, how the card stands with their reads) and what the user
// asked (a pause), at each tick of the position timer and at each event; it answers what the
// pair does next and does nothing itself: no players, no widgets.
// Only the card's answer to a read says that the card waits: a position that stands still (a
// picture that does not change, one picture a second) is footage, never a card.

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
    NotAnswering, // the card stopped answering: both players are closed until the pair opens again
};

// What the pair does next.
enum class PairStep {
    Nothing,
    End,            // the leading recording reached its end: the pair's end is told
    LetRearPlayOn,  // the front recording ended early: the rear one plays on alone
    PlayRearInstead,// the front file cannot be played: its rear partner takes its place
    Fail,           // the leading recording cannot be played
    GiveUpOnCard,   // the card stopped answering
    WaitForCard,    // the card holds a read: both players stand at their pictures
    PlayOnFromShown,// the card answers again: both play on from the pictures they show
};

// Which player of the pair told something.
enum class PairSide { Lead, Rear };

// One player as a watch sees it.
struct PlayerReading {
    MediaState state = MediaState::NoMedia;
    std::int64_t position = -1;
    std::int64_t length = -1;
    std::int64_t heldMs = 0; // how long the card has held its read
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
    // for stopping); tickMs: the interval of the ticks; noAnswerMs: how long the card may
    // keep a playing recording without an answer.
    PairPhaseWatch(bool engineReportsTime, int tickMs, int noAnswerMs)
        : m_reportsTime(engineReportsTime), m_tickMs(tickMs), m_noAnswerMs(noAnswerMs) {}
    void SetNoAnswerMs(int ms) { m_noAnswerMs = ms; }

    // A recording starts to lead (a new pair, or the rear one after an early front end):
    // nothing seen so far counts.
    void Restart();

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
    // The front player had no answer to its open within the no-answer time, or a player
    // told that the card holds its reads.
    static PairStep OnCardSilent(const PairReading& pair);

    // A player told how the card stands with its reads. The pair waits while either player's
    // reads are held, and plays on once both are answered; a silent card is given up on.
    PairStep OnCardWait(const PairReading& pair, PairSide side, CardWait wait);
    // The pair waits for the card.
    bool WaitsForCard() const { return m_heldLead || m_heldRear; }

    // The furthest the front recording got while it led.
    std::int64_t FrontReached() const { return m_reached; }

private:
    // The phases whose players are watched for an end, a failure or a silent card.
    static bool Follows(PairPhase phase);
    // The pair's end was told, or it was closed for good: nothing more is told.
    static bool Done(PairPhase phase);
    PairStep WatchEngineStop(const PairReading& pair);
    PairStep WatchProgress(const PairReading& pair);
    void Reach(const PairReading& pair, std::int64_t position);

    bool m_reportsTime;
    int m_tickMs;
    int m_noAnswerMs;
    int m_selfPausedTicks = 0;       // ticks in a row that found the engine paused by itself
    std::int64_t m_reached = -1;     // the furthest position of the front recording seen
    bool m_heldLead = false;         // the card holds the leading player's reads
    bool m_heldRear = false;         // and the rear one's beside it
};
