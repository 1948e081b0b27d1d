// The pair's watches without players: what each sequence of ticks and events, as the players
// of each engine report them, makes the pair do next. The cases are those the pair's tests
// drive through the real playback core, and the rear of an intact pair that runs behind.

#include "player/PairPhaseWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kTickMs = 200;
constexpr int kLongStill = 30; // ticks: six seconds, past any card's no-answer limit

// RearLeads: the front ended early and its rear plays on alone; RearLeaves: the rear cannot be
// played; Halt: the pair halts (a new pair, a close).
enum class Feed { Tick, Time, Ended, CannotOpen, Unreadable, CardWaits, RearLeads, RearLeaves, Halt };

struct Given {
    Feed feed;
    PairReading pair;
    std::int64_t ms = 0; // a time event's time
    int times = 1;       // fed this many times in a row
    PairSide side = PairSide::Lead;   // whose reads the card holds or answers
    CardWait wait = CardWait::Answering;
    PairStep then = PairStep::Nothing; // what it makes the pair do, but for the last one
};


// A pair whose front leads and plays at position of length, its rear beside it playing at
// rearPosition of rearLength.
PairReading Pair(std::int64_t position, std::int64_t length = 60000, std::int64_t rearPosition = -1,
                 std::int64_t rearLength = 60000, PairPhase phase = PairPhase::Playing)
{
    PairReading pair;
    pair.phase = phase;
    pair.rearBeside = rearPosition >= 0;
    pair.rearCanStandIn = true;
    pair.lead = {MediaState::Playing, position, length};
    if (pair.rearBeside)
        pair.rear = {MediaState::Playing, rearPosition, rearLength};
    return pair;
}

PairReading With(PairReading pair, MediaState leadState)
{
    pair.lead.state = leadState;
    return pair;
}

PairReading UserPaused(PairReading pair)
{
    pair.userPaused = true;
    pair.lead.state = MediaState::Paused;
    return pair;
}

PairReading In(PairReading pair, PairPhase phase)
{
    pair.phase = phase;
    return pair;
}

// The rear beside the front stands paused, as the pair's hold for the card leaves it.
PairReading HeldRear(PairReading pair)
{
    pair.rear.state = MediaState::Paused;
    return pair;
}

PairReading NoStandIn(PairReading pair)
{
    pair.rearCanStandIn = false;
    return pair;
}


// The card stands so with side's reads.
Given Card(CardWait wait, PairSide side = PairSide::Lead, PairStep then = PairStep::Nothing,
           PairReading pair = Pair(1000, 60000, 1000))
{
    return {Feed::CardWaits, pair, 0, 1, side, wait, then};
}
// The card holds what a recording needs next.
const Given kLeadHeld = Card(CardWait::Held);
const Given kRearHeld = Card(CardWait::Held, PairSide::Rear);
Given Told(Feed feed, PairReading pair = Pair(1000, 60000, 1000))
{
    return {feed, pair};
}

PairStep FeedOne(PairPhaseWatch& watch, const Given& given)
{
    switch (given.feed) {
    case Feed::Tick: return watch.OnTick(given.pair);
    case Feed::Time: return watch.OnLeadTime(given.pair, given.ms);
    case Feed::Ended: return watch.OnLeadEnded(given.pair);
    case Feed::CannotOpen: return PairPhaseWatch::OnLeadCannotOpen(given.pair);
    case Feed::Unreadable: return PairPhaseWatch::OnLeadUnreadable(given.pair);
    case Feed::CardWaits: watch.OnCardWait(given.pair, given.side, given.wait); break;
    case Feed::RearLeads: watch.RearLeads(); break;
    case Feed::RearLeaves: watch.RearLeaves(); break;
    case Feed::Halt: watch.Restart(); break;
    }
    return PairStep::Nothing;
}

struct Case {
    const char* name;
    bool reportsTime;
    std::vector<Given> given; // every step but the last makes the pair do what its `then` says
    PairStep next;            // what the last one makes it do
    CardStance stance = CardStance::Plays; // how the pair stands with the card then
};

const PairReading kPlaying = Pair(1000);
const PairReading kStill = Pair(1200);

const Case kCases[] = {
    // The end, whichever way the engine tells it.
    {"the engine's end", false, {{Feed::Ended, Pair(60000, 60000, 60000)}}, PairStep::End},
    {"a time within 200 ms of the length", true, {{Feed::Time, kPlaying, 59700}, {Feed::Time, kPlaying, 59850}}, PairStep::End},
    {"a time with the length unknown", true, {{Feed::Time, Pair(1000, -1), 59850}}, PairStep::Nothing},
    {"the engine paused itself near the end", true, {{Feed::Tick, With(Pair(59200), MediaState::Paused)}}, PairStep::End},
    {"the engine paused itself for good far before the length", true,
     {{Feed::Tick, With(Pair(900), MediaState::Paused), 0, 5}}, PairStep::End},
    {"the engine paused itself for a moment far before the length", true,
     {{Feed::Tick, With(Pair(900), MediaState::Paused), 0, 2}, {Feed::Tick, Pair(900), 0, 5}}, PairStep::Nothing},
    {"the user paused far before the length", true, {{Feed::Tick, UserPaused(Pair(900)), 0, 10}}, PairStep::Nothing,
     CardStance::Pauses},
    {"the user paused near the end", true, {{Feed::Tick, UserPaused(Pair(59500)), 0, 10}}, PairStep::Nothing,
     CardStance::Pauses},
    {"an engine's end before anything was opened", false,
     {{Feed::Ended, Pair(60000, 60000, -1, 60000, PairPhase::Idle)}}, PairStep::End},
    {"an end after the pair ended", false,
     {{Feed::Ended, Pair(60000, 60000, -1, 60000, PairPhase::Ended)}}, PairStep::Nothing},

    // A front that ends early lets its rear play on; an intact pair ends with its front,
    // however far its rear runs behind.
    {"a front cut at 30 s, its rear whole", false, {{Feed::Ended, Pair(30000, 60000, 30000)}}, PairStep::LetRearPlayOn},
    {"a front cut at 30 s whose header tells the whole length, paused for good", true,
     {{Feed::Tick, Pair(30000, 60000, 30000)}, {Feed::Tick, With(Pair(30000, 60000, 30000), MediaState::Paused), 0, 5}},
     PairStep::LetRearPlayOn},
    {"an intact pair, its rear 2.5 s behind", false, {{Feed::Ended, Pair(60000, 60000, 57500)}}, PairStep::End},
    {"an intact pair, its rear 3 s behind, ended by the time rule", true,
     {{Feed::Time, Pair(59500, 60000, 56500), 59500}, {Feed::Time, Pair(59850, 60000, 56850), 59850}}, PairStep::End},
    {"an intact pair, its rear 3 s behind, the engine's end telling no position", false,
     {{Feed::Tick, Pair(59800, 60000, 56800)}, {Feed::Ended, Pair(-1, 60000, 57000)}}, PairStep::End},
    {"the rear 1.5 s longer", false, {{Feed::Ended, Pair(58500, 58500, 57000)}}, PairStep::End},
    {"the rear of unknown length", false, {{Feed::Ended, Pair(30000, 60000, 30000, -1)}}, PairStep::End},
    {"the rear at its own end", false, {{Feed::Ended, Pair(30000, 60000, 59900)}}, PairStep::End},
    {"no rear beside the front", false, {{Feed::Ended, Pair(30000)}}, PairStep::End},
    {"the rear that played on ends: the pair's end", false,
     {{Feed::Ended, Pair(60000, 60000, -1, 60000, PairPhase::RearPlaysOn)}}, PairStep::End},

    // A recording that cannot be played.
    {"a front that cannot be opened, its rear may stand in", false, {{Feed::CannotOpen, kPlaying}}, PairStep::PlayRearInstead},
    {"a front that cannot be opened, no rear to stand in", false, {{Feed::CannotOpen, NoStandIn(kPlaying)}}, PairStep::Fail},
    {"the engine halting before it knew a length", true, {{Feed::Tick, With(Pair(0, -1), MediaState::Paused)}},
     PairStep::PlayRearInstead},
    {"the rear that plays on alone halting before it knew a length", true,
     {{Feed::Tick, With(Pair(0, -1, -1, 60000, PairPhase::RearPlaysOn), MediaState::Paused)}}, PairStep::Fail},
    {"the rear that plays on alone cannot be opened", false,
     {{Feed::CannotOpen, Pair(40000, 60000, -1, 60000, PairPhase::RearPlaysOn)}}, PairStep::Fail},
    {"a recording that cannot be read any further", false, {{Feed::Unreadable, kPlaying}}, PairStep::Fail},
    {"a read failure after the pair failed", false,
     {{Feed::Unreadable, Pair(1000, 60000, -1, 60000, PairPhase::Failed)}}, PairStep::Nothing},

    // Footage that does not move (a parked car at night, a covered lens, one picture a second)
    // is no card that waits: only the card's answer to a read says that.
    {"the position stands still after moving", false,
     {{Feed::Tick, kPlaying}, {Feed::Tick, kStill, 0, kLongStill}}, PairStep::Nothing},
    {"the time stands still after moving", true,
     {{Feed::Tick, kPlaying}, {Feed::Tick, kStill, 0, kLongStill}}, PairStep::Nothing},
    {"the position never moved since the open", true, {{Feed::Tick, kPlaying, 0, 10}}, PairStep::Nothing},
    {"the user paused where it stood", true,
     {{Feed::Tick, kPlaying}, {Feed::Tick, kStill}, {Feed::Tick, UserPaused(kStill), 0, 10}}, PairStep::Nothing,
     CardStance::Pauses},

    // The card holds what a recording needs next: both engines hold, whichever it is, and play
    // on once neither is held.
    {"the card holds the front's read", true, {kLeadHeld}, PairStep::Nothing, CardStance::Holds},
    {"the card holds the rear's read", false, {kRearHeld}, PairStep::Nothing, CardStance::Holds},
    {"the card answers the read it held", true, {kLeadHeld, Card(CardWait::Answering)}, PairStep::Nothing},
    {"the card answers the front while it holds the rear", false,
     {kLeadHeld, kRearHeld, Card(CardWait::Answering)}, PairStep::Nothing, CardStance::Holds},
    {"the card answers both", false,
     {kLeadHeld, kRearHeld, Card(CardWait::Answering), Card(CardWait::Answering, PairSide::Rear)}, PairStep::Nothing},
    {"an answer without a held read", true, {Card(CardWait::Answering)}, PairStep::Nothing},
    {"the card holds a read while the pictures read ahead still move", true,
     {kLeadHeld, {Feed::Tick, Pair(1100, 60000, 1100)}, {Feed::Tick, Pair(1200, 60000, 1200)}}, PairStep::Nothing,
     CardStance::Holds},
    {"the engine paused for the card, far before the length", true,
     {kLeadHeld, {Feed::Tick, With(Pair(900), MediaState::Paused), 0, 10}}, PairStep::Nothing, CardStance::Holds},
    {"the user paused while the card holds a read", true,
     {kLeadHeld, {Feed::Tick, UserPaused(kPlaying), 0, kLongStill}}, PairStep::Nothing, CardStance::Holds},
    {"a seek during a hold: the pair holds until the card answers", true,
     {kLeadHeld, {Feed::Tick, Pair(30000, 60000, 30000)}}, PairStep::Nothing, CardStance::Holds},

    // The engines stand from the user's wish and the card together: a pause of the user's holds
    // before, during and after a hold, and only a wish to play with nothing held plays.
    {"the user paused, the card holds nothing", false, {Told(Feed::Tick, UserPaused(kPlaying))}, PairStep::Nothing,
     CardStance::Pauses},
    {"the user paused during a hold, then the card answers", true,
     {kLeadHeld, Card(CardWait::Answering, PairSide::Lead, PairStep::Nothing, UserPaused(Pair(1000, 60000, 1000)))},
     PairStep::Nothing, CardStance::Pauses},
    {"the user paused while the pair opens", false, {Told(Feed::Tick, In(UserPaused(kPlaying), PairPhase::Opening))},
     PairStep::Nothing, CardStance::Pauses},
    {"the user paused, then the pair ended", false, {Told(Feed::Tick, In(UserPaused(kPlaying), PairPhase::Ended))},
     PairStep::Nothing},

    // Past the no-answer limit the held pair says so, and plays on once the card answers; an
    // opening the same: nothing gives up on the card.
    {"the card held a read past its limit", true, {kLeadHeld, Card(CardWait::Silent)}, PairStep::Nothing,
     CardStance::HoldsSilent},
    {"the rear's card silent while the front's is held", false, {kLeadHeld, kRearHeld, Card(CardWait::Silent, PairSide::Rear)},
     PairStep::Nothing, CardStance::HoldsSilent},
    {"the silent card answers", true, {kLeadHeld, Card(CardWait::Silent), Card(CardWait::Answering)}, PairStep::Nothing},
    {"the card holds a read while the pair opens", true,
     {Card(CardWait::Held, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening))}, PairStep::Nothing,
     CardStance::Holds},
    {"the card holds the rear's opening", false,
     {Card(CardWait::Held, PairSide::Rear, PairStep::Nothing, In(kPlaying, PairPhase::Opening))}, PairStep::Nothing,
     CardStance::Holds},
    {"the card does not answer the pair's opening", true,
     {Card(CardWait::Held, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening)),
      Card(CardWait::Silent, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening)),
      Told(Feed::Tick, In(With(kPlaying, MediaState::Paused), PairPhase::Opening))},
     PairStep::Nothing, CardStance::HoldsSilent},
    {"the card answers the opening it kept past its limit: the pair plays", true,
     {Card(CardWait::Held, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening)),
      Card(CardWait::Silent, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening)),
      Card(CardWait::Answering, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening))},
     PairStep::Nothing},
    {"the card answers an opening the user paused: it stays paused", true,
     {Card(CardWait::Held, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening)),
      Card(CardWait::Silent, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening)),
      Card(CardWait::Answering, PairSide::Lead, PairStep::Nothing, In(UserPaused(kPlaying), PairPhase::Opening))},
     PairStep::Nothing, CardStance::Pauses},
    {"held during the opening, the pair opens", true,
     {Card(CardWait::Held, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Opening)), Told(Feed::Tick)},
     PairStep::Nothing, CardStance::Holds},
    {"the card holds a read after the pair failed", true,
     {Card(CardWait::Held, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Failed))}, PairStep::Nothing},
    {"the card held the read of a recording that went", true,
     {kLeadHeld, Card(CardWait::Answering, PairSide::Lead, PairStep::Nothing, In(kPlaying, PairPhase::Idle)), kRearHeld},
     PairStep::Nothing, CardStance::Holds},

    // What leaves the pair during a hold no longer holds it: nothing can leave a view standing.
    {"a hold that ends in a halt", true, {kLeadHeld, Told(Feed::Halt)}, PairStep::Nothing},
    {"the held rear cannot be played", false, {kRearHeld, Told(Feed::RearLeaves)}, PairStep::Nothing},
    {"the held front ends early: its rear plays on alone", false,
     {kLeadHeld, Told(Feed::RearLeads, In(kPlaying, PairPhase::RearPlaysOn))}, PairStep::Nothing},
    {"the front ends early while the pair holds for its rear: the held rear counts as playing", false,
     {kRearHeld, {Feed::Ended, HeldRear(Pair(30000, 60000, 30000))}}, PairStep::LetRearPlayOn, CardStance::Holds},
    {"the front ends early while the user paused the held pair: the rear still counts", true,
     {kRearHeld, {Feed::Ended, UserPaused(HeldRear(Pair(30000, 60000, 30000)))}}, PairStep::LetRearPlayOn,
     CardStance::Holds},
    {"a paused rear of a pair that holds for nothing does not play on", false,
     {{Feed::Ended, HeldRear(Pair(30000, 60000, 30000))}}, PairStep::End},
    {"the front ends early while the rear is held: the rear leads, still held", false,
     {kRearHeld, Told(Feed::RearLeads, In(Pair(30000), PairPhase::RearPlaysOn))}, PairStep::Nothing, CardStance::Holds},
    {"the held pair failed", false, {kLeadHeld, Told(Feed::Tick, In(kPlaying, PairPhase::Failed))}, PairStep::Nothing},
    {"the held pair ended", false, {kLeadHeld, Told(Feed::Tick, In(kPlaying, PairPhase::Ended))}, PairStep::Nothing},
};

} // namespace

TEST(PairPhaseWatch, EachSequenceOfReportsMakesThePairDoWhatItsCaseSays)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PairPhaseWatch watch(c.reportsTime, kTickMs);
        PairStep step = PairStep::Nothing;
        for (std::size_t i = 0; i < c.given.size(); ++i) {
            for (int n = 0; n < c.given[i].times; ++n) {
                if (i > 0 || n > 0)
                    ASSERT_EQ(step, n > 0 ? c.given[i].then : c.given[i - 1].then) << "step " << i << ", time " << n;
                step = FeedOne(watch, c.given[i]);
            }
        }
        EXPECT_EQ(step, c.next);
        EXPECT_EQ(watch.Stance(c.given.back().pair), c.stance);
    }
}
