// The playback core without a window, against fake players: choosing and opening the pair
// from the listed files, halting the last one, the transport of each engine timing, the end
// of a recording signalled once, whichever way the engine tells it, a front file that cannot
// be played giving its place to its rear partner, a front recording cut short that lets its
// rear partner play on to its own end, a rear file that cannot be played beside its front one,
// a recording that cannot be read any further, and a card that stops answering.

#include "FakeMediaPlayer.h"

#include "player/PairPlayback.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Timing {
    const char* name;
    const EngineTiming* timing;
};

class PairPlaybackCore : public ::testing::Test {
public: // the cases' steps reach the players
    void Make(const EngineTiming& timing)
    {
        m_playback = std::make_unique<PairPlayback>(timing);
        auto front = std::make_unique<FakeMediaPlayer>();
        auto rear = std::make_unique<FakeMediaPlayer>();
        m_front = front.get();
        m_rear = rear.get();
        m_playback->SetPlayers(std::move(front), std::move(rear));
        // The files the folder's scan listed; none of them is on the disk, so nothing asks it.
        m_listed.clear();
        for (const char* name : {"alwa_20250301_081500_F.avi", "alwa_20250301_081500_R.avi", "alwa_20250301_081600_F.avi",
                                 "evnt_20250301_081700_R.avi", "evnt_20250301_081800_F.mp4", "evnt_20250301_081800_R.mp4",
                                 "evnt_20250301_081900_F.mp4", "evnt_20250301_082000_R.mp4"})
            m_listed.insert(Path(name));
        m_playback->SetRecordingLookup([this](const QString& path) { return m_listed.contains(path); });
    }
    static QString Path(const char* name) { return QStringLiteral("/card/DCIM/") + QString::fromLatin1(name); }
    bool OpenPair() { return m_playback->Open(Path("alwa_20250301_081500_F.avi"), true); }
    bool OpenFrontAlone() { return m_playback->Open(Path("alwa_20250301_081600_F.avi"), true); }
    // Both players closed, nothing followed, and an end the engine still reports moves
    // nothing on.
    void ExpectClosedForGood(const QSignalSpy& ended)
    {
        EXPECT_EQ(m_front->state, MediaState::NoMedia);
        EXPECT_EQ(m_rear->state, MediaState::NoMedia);
        EXPECT_FALSE(m_playback->IsPositionTimerActive());
        m_front->ReachEnd();
        QTest::qWait(50);
        EXPECT_TRUE(ended.isEmpty());
    }

    QSet<QString> m_listed;
    std::unique_ptr<PairPlayback> m_playback;
    FakeMediaPlayer* m_front = nullptr;
    FakeMediaPlayer* m_rear = nullptr;
};

const Timing kTimings[] = {{"polled", &EngineTiming::kPolled}, {"time events", &EngineTiming::kTimeEvents}};

} // namespace

TEST_F(PairPlaybackCore, OpensThePairByTheListedPartnerNeverItselfAndTellsTheFrontFileBeforeThePlayersOpen)
{
    Make(EngineTiming::kPolled);
    struct Case {
        const char* name;
        const char* path;
        bool isFront;
        PairState state;
        const char* front;
        const char* rear; // nullptr: the rear player is closed
    };
    const Case cases[] = {
        {"front with partner", "alwa_20250301_081500_F.avi", true, PAIR_BOTH, "alwa_20250301_081500_F.avi", "alwa_20250301_081500_R.avi"},
        {"rear with partner", "alwa_20250301_081500_R.avi", false, PAIR_BOTH, "alwa_20250301_081500_F.avi", "alwa_20250301_081500_R.avi"},
        {"front alone", "alwa_20250301_081600_F.avi", true, PAIR_FRONT_ONLY, "alwa_20250301_081600_F.avi", nullptr},
        {"rear alone", "evnt_20250301_081700_R.avi", false, PAIR_REAR_ONLY, "evnt_20250301_081700_R.avi", nullptr},
        // A row of a prefix the model does not know reads no camera and counts as rear; its
        // partner by the rule would be the file itself. It plays alone as a front file.
        {"a front file counted as rear, its rear listed", "evnt_20250301_081800_F.mp4", false, PAIR_FRONT_ONLY,
         "evnt_20250301_081800_F.mp4", nullptr},
        {"a front file counted as rear, alone", "evnt_20250301_081900_F.mp4", false, PAIR_FRONT_ONLY,
         "evnt_20250301_081900_F.mp4", nullptr},
        {"a rear file counted as rear, its front listed", "evnt_20250301_081800_R.mp4", false, PAIR_BOTH,
         "evnt_20250301_081800_F.mp4", "evnt_20250301_081800_R.mp4"},
        {"a rear file counted as front", "evnt_20250301_082000_R.mp4", true, PAIR_FRONT_ONLY, "evnt_20250301_082000_R.mp4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_front->opened.clear();
        m_rear->opened.clear();
        QString told;
        int openedWhenTold = -1;
        EXPECT_TRUE(m_playback->Open(Path(c.path), c.isFront, [&](const QString& front) {
            told = front;
            openedWhenTold = m_front->opened.size();
        }));
        EXPECT_EQ(told, Path(c.front));
        EXPECT_EQ(openedWhenTold, 0);
        EXPECT_EQ(m_playback->GetPairState(), c.state);
        EXPECT_EQ(m_front->opened, QStringList {Path(c.front)});
        EXPECT_TRUE(m_front->audio);
        EXPECT_FALSE(m_front->muted);
        EXPECT_EQ(m_front->state, MediaState::Playing);
        if (c.rear) {
            EXPECT_EQ(m_rear->opened, QStringList {Path(c.rear)});
            EXPECT_TRUE(m_rear->muted);
            EXPECT_EQ(m_rear->state, MediaState::Playing);
        } else {
            EXPECT_TRUE(m_rear->opened.isEmpty());
            EXPECT_EQ(m_rear->state, MediaState::NoMedia);
        }
        EXPECT_TRUE(m_playback->IsPositionTimerActive());
    }

    // A front file without partner that does not open: both players are closed (no picture
    // of the last pair stays), nothing can be sought, no timer, and the failure is told.
    QSignalSpy seekable(m_playback.get(), &PairPlayback::seekableChanged);
    QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
    ASSERT_TRUE(OpenPair());
    m_front->openSucceeds = false;
    m_front->opened.clear();
    m_rear->opened.clear();
    EXPECT_FALSE(OpenFrontAlone());
    EXPECT_TRUE(m_rear->opened.isEmpty());
    EXPECT_EQ(m_front->state, MediaState::NoMedia);
    EXPECT_EQ(m_rear->state, MediaState::NoMedia);
    EXPECT_FALSE(m_playback->IsPositionTimerActive());
    ASSERT_FALSE(seekable.isEmpty());
    EXPECT_FALSE(seekable.last().first().toBool());
    EXPECT_EQ(failed.size(), 1);

    // An empty path only halts.
    m_front->openSucceeds = true;
    EXPECT_TRUE(m_playback->Open(QString(), true));
    EXPECT_EQ(m_front->opened.size(), 1);
}

TEST_F(PairPlaybackCore, EachEngineIsHaltedJumpedAndStartedItsOwnWay)
{
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.name);
        Make(*t.timing);
        QSignalSpy volume(m_playback.get(), &PairPlayback::volumeSet);
        QSignalSpy rate(m_playback.get(), &PairPlayback::rateChanged);
        ASSERT_TRUE(OpenPair());
        m_playback->SetDoubleRate(true);
        EXPECT_EQ(m_front->rate, 2.0);
        EXPECT_EQ(m_rear->rate, 2.0);

        // The next open halts both players at 0, unmuted, at 1x, by Stop or by Pause.
        m_front->position = m_rear->position = 5000;
        m_front->muted = true;
        m_playback->Open(QString(), true);
        EXPECT_EQ(m_front->state, t.timing->haltsByStop ? MediaState::Stopped : MediaState::Paused);
        EXPECT_EQ(m_front->position, 0);
        EXPECT_EQ(m_rear->position, 0);
        EXPECT_FALSE(m_front->muted);
        EXPECT_EQ(m_front->rate, 1.0);
        EXPECT_FALSE(m_playback->DoubleRate());
        EXPECT_FALSE(rate.last().first().toBool());

        // FastForward past the end stops at the engine's margin before it.
        ASSERT_TRUE(OpenPair());
        m_front->duration = 20000;
        m_playback->FastForward(15000);
        EXPECT_EQ(m_front->position, 20000 - t.timing->fastForwardEndMarginMs);
        EXPECT_EQ(m_rear->position, m_front->position);
        m_playback->Rewind(4000);
        EXPECT_EQ(m_front->position, 0);

        // The first open set the volume, once.
        ASSERT_EQ(volume.size(), t.timing->firstOpenVolume >= 0 ? 1 : 0);
        if (!volume.isEmpty()) {
            EXPECT_EQ(volume.first().first().toInt(), t.timing->firstOpenVolume);
            EXPECT_EQ(m_front->volume, t.timing->firstOpenVolume);
        }
        // A 3 s step pauses the engine for the jump only where it needs it.
        m_front->position = 1000;
        m_playback->Step(-1);
        EXPECT_EQ(m_front->position, 0);
    }
}

TEST_F(PairPlaybackCore, TheEndIsSignalledOnceARecordingWhicheverWayTheEngineTellsIt)
{
    struct Case {
        const char* name;
        const EngineTiming* timing;
        std::function<void(PairPlaybackCore&)> tell;
        int ends;
        int waitMs = 300; // the position timer watches every 200 ms
    };
    const Case cases[] = {
        {"engine's end", &EngineTiming::kPolled, [](PairPlaybackCore& t) { t.m_front->ReachEnd(); t.m_front->ReachEnd(); }, 1},
        {"rear's end", &EngineTiming::kPolled, [](PairPlaybackCore& t) { t.m_rear->ReachEnd(); }, 0},
        {"time within 200 ms of the length", &EngineTiming::kTimeEvents,
         [](PairPlaybackCore& t) {
             emit t.m_front->TimeChanged(2850);
             emit t.m_front->TimeChanged(2950);
             t.m_front->ReachEnd();
         }, 1},
        {"time with the length unknown", &EngineTiming::kTimeEvents,
         [](PairPlaybackCore& t) {
             t.m_front->duration = -1;
             emit t.m_front->TimeChanged(2950);
         }, 0},
        {"engine paused itself near the end", &EngineTiming::kTimeEvents,
         [](PairPlaybackCore& t) {
             t.m_front->position = 2753;
             t.m_front->state = MediaState::Paused;
         }, 1},
        {"engine paused itself for good far before the length: a recording cut short", &EngineTiming::kTimeEvents,
         [](PairPlaybackCore& t) {
             t.m_front->position = 900;
             t.m_front->state = MediaState::Paused;
         }, 1, 1400},
        {"engine paused itself for a moment far before the length", &EngineTiming::kTimeEvents,
         [](PairPlaybackCore& t) {
             t.m_front->position = 900;
             t.m_front->state = MediaState::Paused;
             QTest::qWait(450);
             t.m_front->state = MediaState::Playing;
         }, 0, 1400},
        {"user paused far before the length", &EngineTiming::kTimeEvents,
         [](PairPlaybackCore& t) {
             t.m_front->position = 900;
             t.m_playback->SetPlaying(false);
         }, 0, 1400},
        {"user paused near the end", &EngineTiming::kTimeEvents,
         [](PairPlaybackCore& t) {
             t.m_front->position = 2729;
             t.m_playback->SetPlaying(false);
         }, 0},
        {"end on its way when the next pair opens", &EngineTiming::kPolled,
         [](PairPlaybackCore& t) {
             t.m_front->ReachEnd();
             t.OpenPair();
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(*c.timing);
        m_front->duration = 3029;
        // The rear recording ends with the front one (one that plays on is a case of its own).
        m_rear->duration = m_rear->position = 3029;
        ASSERT_TRUE(OpenPair());
        QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
        c.tell(*this);
        QTest::qWait(c.waitMs);
        EXPECT_EQ(ended.size(), c.ends);
    }
}

TEST_F(PairPlaybackCore, ThePositionFollowsThePlayingFrontRecordingAndReleaseEndsEverything)
{
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.name);
        Make(*t.timing);
        ASSERT_TRUE(OpenPair());
        QSignalSpy position(m_playback.get(), &PairPlayback::positionChanged);
        m_front->position = 1200;
        if (t.timing->reportsTime)
            emit m_front->TimeChanged(1200);
        else
            QTest::qWait(300);
        ASSERT_FALSE(position.isEmpty());
        EXPECT_EQ(position.last().at(0).toLongLong(), 1200);
        EXPECT_EQ(position.last().at(1).toLongLong(), 60000);

        // Left and Right: 3 s from the player's position, resumed after the jump.
        QSignalSpy sought(m_playback.get(), &PairPlayback::sought);
        m_playback->Step(+1);
        EXPECT_EQ(m_front->position, 4200);
        EXPECT_EQ(m_front->state, MediaState::Playing);
        ASSERT_EQ(sought.size(), 1);

        QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
        m_front->ReachEnd();
        m_playback->Release();
        QTest::qWait(50);
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_EQ(m_playback->Front(), nullptr);
        EXPECT_FALSE(m_playback->IsPositionTimerActive());
    }
}

TEST_F(PairPlaybackCore, AnEngineThatOpensLaterIsFollowedWhenItAnswers)
{
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.name);
        Make(*t.timing);
        m_front->answers = false; // it tells Opened or OpenFailed when the test says
        QSignalSpy seekable(m_playback.get(), &PairPlayback::seekableChanged);
        QSignalSpy failed(m_playback.get(), &PairPlayback::failed);

        // In: the length it knows now makes the bar.
        ASSERT_TRUE(OpenPair());
        m_front->duration = 42000;
        seekable.clear();
        emit m_front->Opened();
        ASSERT_EQ(seekable.count(), 1);
        EXPECT_EQ(seekable.last().at(0).toBool(), true);
        EXPECT_EQ(seekable.last().at(1).value<std::int64_t>(), 42000);

        // The rear recording failing leaves the front one playing.
        emit m_rear->OpenFailed();
        EXPECT_EQ(failed.count(), 0);
        EXPECT_EQ(m_front->state, MediaState::Playing);

        // A front file alone failing after Open returned: both players closed, the window
        // told once.
        ASSERT_TRUE(OpenFrontAlone());
        emit m_front->OpenFailed();
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(m_front->state, MediaState::NoMedia);
        EXPECT_EQ(m_rear->state, MediaState::NoMedia);
        EXPECT_EQ(seekable.last().at(0).toBool(), false);

        // A recording halted before it was in neither becomes seekable nor fails the pair.
        ASSERT_TRUE(OpenPair());
        ASSERT_TRUE(m_playback->Open(QString(), true));
        seekable.clear();
        emit m_front->Opened();
        emit m_front->OpenFailed();
        EXPECT_EQ(seekable.count(), 0);
        EXPECT_EQ(failed.count(), 1);
    }
}

TEST_F(PairPlaybackCore, ARecordingTheCardCannotGiveAnyMoreIsToldForItselfAndNothingEnds)
{
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.name);
        Make(*t.timing);
        QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
        QSignalSpy ended(m_playback.get(), &PairPlayback::ended);

        // The rear recording fails: the front one plays on, alone.
        ASSERT_TRUE(OpenPair());
        m_rear->FailReading();
        EXPECT_EQ(m_rear->state, MediaState::NoMedia);
        EXPECT_EQ(m_front->state, MediaState::Playing);
        EXPECT_EQ(failed.count(), 0);

        // The front recording fails: both players closed, told once, and an end the engine
        // still reports afterwards moves nothing on.
        ASSERT_TRUE(OpenPair());
        m_front->FailReading();
        EXPECT_EQ(failed.count(), 1);
        ExpectClosedForGood(ended);
    }
}

// Each pair handed over has a halt of its own, which both its recordings' stops follow: the
// pair let go for another, or failed, is halted (nothing of it waits for the card any more);
// the user's pause and a rear that fails beside its front halt nothing of the pair.
TEST_F(PairPlaybackCore, APairLetGoOrFailedIsHaltedAndOnlyThen)
{
    Make(EngineTiming::kPolled);
    ASSERT_TRUE(OpenPair());
    const std::stop_token first = m_front->pairHalt;
    ASSERT_TRUE(first.stop_possible());
    EXPECT_FALSE(first.stop_requested());
    EXPECT_TRUE(m_rear->pairHalt == first); // one halt for both recordings

    m_playback->SetPlaying(false);
    m_rear->FailReading(); // the front plays on alone
    EXPECT_FALSE(first.stop_requested());

    ASSERT_TRUE(OpenFrontAlone());
    EXPECT_TRUE(first.stop_requested());
    const std::stop_token second = m_front->pairHalt;
    EXPECT_FALSE(second.stop_requested());

    m_front->FailReading();
    EXPECT_TRUE(second.stop_requested());
}

// Only the card's own word holds the pair: an opening the card does not answer past its limit
// waits as a playing pair the card holds, with the notice, and opens and plays by itself once
// the card answers; a position that stands still, an engine that keeps no time, a pause or an
// end tell nothing of the card.
TEST_F(PairPlaybackCore, OnlyTheCardsWordHoldsThePairOpeningOrPlaying)
{
    struct Case {
        const char* name;
        const EngineTiming* timing;
        bool answers;                                        // the front player tells Opened
        std::function<void(PairPlaybackCore&, int tick)> meanwhile; // every 100 ms
        bool noticed;  // the held pair said the card does not answer
    };
    // The position moves once, a moment after the open, then stands still.
    const auto movesOnce = [](PairPlaybackCore& t, int tick) {
        if (tick == 3)
            t.m_front->position += 200;
    };
    const auto silentAt = [](int at) {
        return [at](PairPlaybackCore& t, int tick) {
            if (tick == at)
                t.m_front->StopAnswering();
        };
    };
    const Case cases[] = {
        {"no answer to the open, older engine", &EngineTiming::kPolled, false, silentAt(2), true},
        {"no answer to the open, newer engine", &EngineTiming::kTimeEvents, false, silentAt(2), true},
        {"an open that takes long on a card that answers", &EngineTiming::kPolled, false, {}, false},
        {"stands still after moving, older engine", &EngineTiming::kPolled, true, movesOnce, false},
        {"stands still after moving, newer engine", &EngineTiming::kTimeEvents, true, movesOnce, false},
        {"never moved since the open", &EngineTiming::kTimeEvents, true, {}, false},
        {"playing and moving", &EngineTiming::kPolled, true, [](PairPlaybackCore& t, int) { t.m_front->position += 100; },
         false},
        {"paused by the user after moving", &EngineTiming::kTimeEvents, true,
         [&](PairPlaybackCore& t, int tick) {
             movesOnce(t, tick);
             if (tick == 5)
                 t.m_playback->SetPlaying(false);
         }, false},
        {"the card holds the reads of a playing pair", &EngineTiming::kTimeEvents, true, silentAt(3), true},
        {"played to its end", &EngineTiming::kPolled, true,
         [&](PairPlaybackCore& t, int tick) {
             movesOnce(t, tick);
             if (tick == 5)
                 t.m_front->ReachEnd();
             if (tick >= 5)
                 t.m_front->state = MediaState::Playing; // the older engine still says it runs
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(*c.timing);
        m_front->answers = c.answers;
        m_front->position = 1000;
        QSignalSpy noticed(m_playback.get(), &PairPlayback::cardSilent);
        QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
        QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
        ASSERT_TRUE(OpenPair());
        EXPECT_EQ(m_playback->IsOpening(), !c.answers);
        // The event loop runs all the while: a timer of its own keeps ticking.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            if (c.meanwhile)
                c.meanwhile(*this, ticks);
        });
        tick.start(100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 20; }, 20000));
        tick.stop();
        EXPECT_EQ(noticed.count(), c.noticed ? 1 : 0);
        EXPECT_EQ(failed.count(), 0);
        if (!c.answers && c.noticed) {
            // The opening waits, held with the notice, nothing closed; once the card answers
            // the pair opens and plays by itself, the notice gone.
            EXPECT_TRUE(m_playback->IsOpening());
            EXPECT_EQ(m_front->state, MediaState::Paused);
            EXPECT_EQ(m_rear->state, MediaState::Paused);
            m_front->AnswerAgain();
            emit m_front->Opened();
            EXPECT_FALSE(m_playback->IsOpening());
            ASSERT_EQ(noticed.count(), 2);
            EXPECT_FALSE(noticed.last().first().toBool());
            EXPECT_EQ(m_front->state, MediaState::Playing);
            EXPECT_EQ(m_rear->state, MediaState::Playing);
            EXPECT_TRUE(ended.isEmpty());
            EXPECT_EQ(m_front->opened.size(), 1) << "opened once, never again";
        }
    }
}

TEST_F(PairPlaybackCore, AFrontFileThatCannotBePlayedGivesItsPlaceToItsRearPartner)
{
    struct Case {
        const char* name;
        const EngineTiming* timing;
        // How the front player shows that the front file cannot be played once Open returned;
        // empty: it refuses the file at once.
        std::function<void(PairPlaybackCore&)> fail;
        bool answers = true; // the front player tells Opened for the front file
    };
    const auto onItsOwnThread = [](PairPlaybackCore& t) {
        t.m_front->answers = true; // the rear file it gets next opens
        emit t.m_front->OpenFailed();
    };
    const auto haltingBeforeItKnewALength = [](PairPlaybackCore& t) {
        t.m_front->duration = -1;
        t.m_front->state = MediaState::Paused;
        EXPECT_TRUE(QTest::qWaitFor([&] { return t.m_front->opened.size() == 2; }, 5000));
        t.m_front->duration = 60000; // the rear file's
    };
    const Case cases[] = {
        {"refused at once, older engine", &EngineTiming::kPolled, {}},
        {"refused at once, newer engine", &EngineTiming::kTimeEvents, {}},
        {"failing on the player's own thread, older engine", &EngineTiming::kPolled, onItsOwnThread, false},
        {"failing on the player's own thread, newer engine", &EngineTiming::kTimeEvents, onItsOwnThread, false},
        {"the engine halting before it knew a length", &EngineTiming::kTimeEvents, haltingBeforeItKnewALength},
    };
    const QString front = Path("alwa_20250301_081500_F.avi");
    const QString rear = Path("alwa_20250301_081500_R.avi");
    for (const Case& c : cases) {
        for (const bool frontRow : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (frontRow ? ", front row" : ", rear row"));
            Make(*c.timing);
            ASSERT_TRUE(OpenPair()); // the rear player holds the last pair's rear recording
            m_front->opened.clear();
            m_front->answers = c.answers;
            if (!c.fail)
                m_front->unplayable << front;
            QSignalSpy told(m_playback.get(), &PairPlayback::frontCannotPlay);
            QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
            QSignalSpy started(m_playback.get(), &PairPlayback::started);
            QStringList frontFiles;
            EXPECT_TRUE(m_playback->Open(frontRow ? front : rear, frontRow,
                                         [&](const QString& file) { frontFiles << file; }));
            if (c.fail)
                c.fail(*this);

            // The rear file plays alone in the front player, with sound, as if the front
            // file were missing; the broken front file is told, once, and nothing failed.
            EXPECT_EQ(m_playback->GetPairState(), PAIR_REAR_ONLY);
            EXPECT_EQ(m_front->opened, (QStringList {front, rear}));
            EXPECT_EQ(frontFiles, (QStringList {front, rear}));
            EXPECT_TRUE(m_front->audio);
            EXPECT_FALSE(m_front->muted);
            EXPECT_EQ(m_front->state, MediaState::Playing);
            EXPECT_EQ(m_rear->state, MediaState::NoMedia);
            ASSERT_EQ(told.size(), 1);
            EXPECT_EQ(told.first().first().toString(), front);
            EXPECT_EQ(m_playback->BrokenFront(), front);
            EXPECT_EQ(failed.size(), 0);
            EXPECT_FALSE(started.isEmpty());
            EXPECT_TRUE(m_playback->IsPositionTimerActive());
            EXPECT_EQ(m_playback->Duration(), 60000);

            // Its end is the pair's end; the next pair has no broken front.
            QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
            m_front->ReachEnd();
            EXPECT_TRUE(QTest::qWaitFor([&] { return ended.size() == 1; }, 1000));
            m_front->unplayable.clear();
            ASSERT_TRUE(OpenPair());
            EXPECT_EQ(m_playback->GetPairState(), PAIR_BOTH);
            EXPECT_TRUE(m_playback->BrokenFront().isEmpty());
        }
    }
}

TEST_F(PairPlaybackCore, ARearThatCannotBePlayedEitherIsToldAsAnyRecordingThatCannotBePlayed)
{
    for (const Timing& t : kTimings) {
        for (const bool atOnce : {true, false}) {
            SCOPED_TRACE(std::string(t.name) + (atOnce ? ", refused at once" : ", failing on the player's own thread"));
            Make(*t.timing);
            ASSERT_TRUE(OpenPair());
            QSignalSpy told(m_playback.get(), &PairPlayback::frontCannotPlay);
            QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
            QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
            if (atOnce) {
                m_front->unplayable << Path("alwa_20250301_081500_F.avi") << Path("alwa_20250301_081500_R.avi");
                EXPECT_FALSE(OpenPair());
            } else {
                m_front->answers = false;
                ASSERT_TRUE(OpenPair());
                emit m_front->OpenFailed(); // the front file
                emit m_front->OpenFailed(); // the rear file in its place
            }
            EXPECT_EQ(told.size(), 1);
            EXPECT_EQ(failed.size(), 1);
            ExpectClosedForGood(ended);
        }
    }
}

TEST_F(PairPlaybackCore, AFrontThatEndsEarlyLetsItsRearPlayOnToItsOwnEndWhichIsThePairs)
{
    struct Case {
        const char* name;
        const EngineTiming* timing;
        // How the front engine ends the recording that a power loss cut at 30 s.
        std::function<void(PairPlaybackCore&)> endFront;
    };
    const Case cases[] = {
        {"older engine's end", &EngineTiming::kPolled, [](PairPlaybackCore& t) { t.m_front->ReachEnd(); }},
        {"newer engine's end", &EngineTiming::kTimeEvents, [](PairPlaybackCore& t) { t.m_front->ReachEnd(); }},
        // The cut file's header still tells the whole length: the engine pauses for good
        // where the pictures end.
        {"newer engine pausing for good", &EngineTiming::kTimeEvents,
         [](PairPlaybackCore& t) { t.m_front->state = MediaState::Paused; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(*c.timing);
        ASSERT_TRUE(OpenPair());
        QSignalSpy early(m_playback.get(), &PairPlayback::frontEndedEarly);
        QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
        QSignalSpy position(m_playback.get(), &PairPlayback::positionChanged);
        m_front->position = m_rear->position = 30000;
        c.endFront(*this);

        // The rear recording plays on, alone, and leads; the front player is closed (its view
        // idles) and the early end is told once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return early.size() == 1; }, 3000));
        EXPECT_EQ(early.first().first().toString(), Path("alwa_20250301_081500_F.avi"));
        EXPECT_TRUE(m_playback->RearPlaysOn());
        EXPECT_EQ(m_playback->Lead(), m_rear);
        EXPECT_EQ(m_front->state, MediaState::NoMedia);
        EXPECT_EQ(m_rear->state, MediaState::Playing);
        EXPECT_EQ(m_playback->GetPairState(), PAIR_BOTH);
        EXPECT_TRUE(m_playback->IsPositionTimerActive());
        QTest::qWait(1400); // a second's watch of a self-paused engine would take the rear's end
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_EQ(early.size(), 1);

        // The position follows the rear recording; the closed front's time ends nothing.
        m_rear->duration = 61000;
        m_rear->position = 40000;
        position.clear();
        if (c.timing->reportsTime)
            emit m_rear->TimeChanged(40000);
        else
            QTest::qWait(300);
        ASSERT_FALSE(position.isEmpty());
        EXPECT_EQ(position.last().at(0).toLongLong(), 40000);
        EXPECT_EQ(position.last().at(1).toLongLong(), 61000);
        EXPECT_EQ(m_playback->Duration(), 61000);
        emit m_front->TimeChanged(59990);
        m_front->ReachEnd();

        // The transport drives the rear recording; the closed front is left alone.
        EXPECT_TRUE(m_playback->SetPlaying(false));
        EXPECT_EQ(m_rear->state, MediaState::Paused);
        EXPECT_TRUE(m_playback->SetPlaying(true));
        EXPECT_EQ(m_rear->state, MediaState::Playing);
        EXPECT_NE(m_front->state, MediaState::Playing);
        m_playback->Step(+1);
        EXPECT_EQ(m_rear->position, 43000);
        m_playback->FastForward(55000);
        EXPECT_EQ(m_rear->position, 61000 - c.timing->fastForwardEndMarginMs);
        QTest::qWait(300);
        EXPECT_TRUE(ended.isEmpty());

        // The rear recording's end is the pair's, once.
        if (c.timing->reportsTime)
            emit m_rear->TimeChanged(60900);
        m_rear->ReachEnd();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended.size() == 1; }, 1000));
        QTest::qWait(300);
        EXPECT_EQ(ended.size(), 1);

        // The next pair is led by its front recording again.
        ASSERT_TRUE(OpenPair());
        EXPECT_FALSE(m_playback->RearPlaysOn());
        EXPECT_EQ(m_playback->Lead(), m_front);
    }
}

TEST_F(PairPlaybackCore, APairWhoseRearEndsWithItsFrontEndsWithItHoweverFarTheRearRunsBehind)
{
    struct Case {
        const char* name;
        bool withRear;                              // the pair has a rear file
        std::int64_t frontEnd;                      // where the front recording ends
        std::function<void(FakeMediaPlayer&)> rear; // the rear player (60 s long) when the front ends
    };
    const Case cases[] = {
        // The cameras of an intact pair end within a second of each other; one may start a
        // few seconds after the other, and run that far behind it to the end.
        {"rear 1.5 s longer", true, 58500, [](FakeMediaPlayer& rear) { rear.position = 58000; }},
        {"rear as long, 1 s behind", true, 60000, [](FakeMediaPlayer& rear) { rear.position = 59000; }},
        {"rear as long, 2.5 s behind", true, 60000, [](FakeMediaPlayer& rear) { rear.position = 57500; }},
        {"rear as long, 3 s behind", true, 60000, [](FakeMediaPlayer& rear) { rear.position = 57000; }},
        {"rear of unknown length", true, 30000, [](FakeMediaPlayer& rear) { rear.duration = -1; }},
        {"rear paused at its own end", true, 30000, [](FakeMediaPlayer& rear) { rear.state = MediaState::Paused; }},
        {"rear failed reading", true, 30000, [](FakeMediaPlayer& rear) { rear.FailReading(); }},
        {"no rear file", false, 30000, {}},
    };
    for (const Timing& t : kTimings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(t.name) + ", " + c.name);
            Make(*t.timing);
            ASSERT_TRUE(c.withRear ? OpenPair() : OpenFrontAlone());
            QSignalSpy early(m_playback.get(), &PairPlayback::frontEndedEarly);
            QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
            m_front->position = c.frontEnd;
            m_rear->position = 30000;
            if (c.rear)
                c.rear(*m_rear);
            m_front->ReachEnd();
            EXPECT_TRUE(QTest::qWaitFor([&] { return ended.size() == 1; }, 1000));
            EXPECT_TRUE(early.isEmpty());
            EXPECT_FALSE(m_playback->RearPlaysOn());
        }
    }
}

TEST_F(PairPlaybackCore, ARearThatFailsWhilePlayingOnAloneFailsThePairAndNothingStartsAgain)
{
    struct Case {
        const char* name;
        const EngineTiming* timing;
        std::function<void(FakeMediaPlayer&)> fail; // how the leading rear recording fails
    };
    const Case cases[] = {
        {"unreadable, older engine", &EngineTiming::kPolled, [](FakeMediaPlayer& rear) { rear.FailReading(); }},
        {"unreadable, newer engine", &EngineTiming::kTimeEvents, [](FakeMediaPlayer& rear) { rear.FailReading(); }},
        // The newer engine halting by itself with no length known.
        {"halting without a length", &EngineTiming::kTimeEvents,
         [](FakeMediaPlayer& rear) {
             rear.duration = -1;
             rear.state = MediaState::Paused;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(*c.timing);
        ASSERT_TRUE(OpenPair());
        QSignalSpy early(m_playback.get(), &PairPlayback::frontEndedEarly);
        QSignalSpy frontTold(m_playback.get(), &PairPlayback::frontCannotPlay);
        QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
        QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
        m_front->position = m_rear->position = 30000;
        m_front->ReachEnd();
        ASSERT_EQ(early.size(), 1);

        m_rear->position = 40000;
        c.fail(*m_rear);
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, 3000));
        EXPECT_EQ(m_playback->Phase(), PairPhase::Failed);
        // The rear file is not played again in the front player, as a broken front's partner
        // would be, nor from its start.
        EXPECT_TRUE(frontTold.isEmpty());
        EXPECT_EQ(m_front->opened, QStringList {Path("alwa_20250301_081500_F.avi")});
        EXPECT_EQ(m_rear->opened, QStringList {Path("alwa_20250301_081500_R.avi")});
        ExpectClosedForGood(ended);
    }
}

// The card holds what either recording needs next, past its no-answer limit: both engines
// hold where they stand (no jump, nothing closed), the pair says the card does not answer, and
// once it answers the notice goes and both play on by themselves; a user's pause meanwhile
// holds, and Play goes on from there.
TEST_F(PairPlaybackCore, APlayerWhoseCardHoldsItsReadsHoldsThePairAndItPlaysOnByItselfOnceTheCardAnswers)
{
    struct Case {
        const char* name;
        bool rearTells;   // the rear player tells it (else the front one)
        bool rearPlaysOn; // the front ended early before
        bool userPauses;  // during the hold
    };
    const Case cases[] = {
        {"the front player tells", false, false, false},
        {"the rear player tells", true, false, false},
        {"the rear that plays on alone tells", true, true, false},
        {"the user pauses during the hold", false, false, true},
    };
    for (const Timing& t : kTimings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(t.name) + ", " + c.name);
            Make(*t.timing);
            ASSERT_TRUE(OpenPair());
            QSignalSpy notice(m_playback.get(), &PairPlayback::cardSilent);
            QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
            QSignalSpy rearTold(m_playback.get(), &PairPlayback::rearCannotPlay);
            QSignalSpy sought(m_playback.get(), &PairPlayback::sought);
            m_front->position = m_rear->position = c.rearPlaysOn ? 30000 : 12000;
            if (c.rearPlaysOn) {
                m_front->ReachEnd();
                ASSERT_TRUE(m_playback->RearPlaysOn());
                m_rear->position = 42000;
            }
            const std::vector<FakeMediaPlayer*> playing =
                c.rearPlaysOn ? std::vector<FakeMediaPlayer*> {m_rear} : std::vector<FakeMediaPlayer*> {m_front, m_rear};
            FakeMediaPlayer* telling = c.rearTells ? m_rear : m_front;
            telling->StopAnswering();

            // A stall, not damage: held, with the card's notice; nothing closed, nothing moved.
            EXPECT_TRUE(failed.isEmpty());
            EXPECT_TRUE(rearTold.isEmpty());
            ASSERT_EQ(notice.size(), 1);
            EXPECT_TRUE(notice.last().first().toBool());
            EXPECT_EQ(m_playback->Stance(), CardStance::HoldsSilent);
            for (FakeMediaPlayer* player : playing)
                EXPECT_EQ(player->state, MediaState::Paused);
            if (c.userPauses)
                EXPECT_TRUE(m_playback->SetPlaying(false));

            telling->AnswerAgain();
            ASSERT_EQ(notice.size(), 2);
            EXPECT_FALSE(notice.last().first().toBool());
            EXPECT_EQ(m_playback->Stance(), c.userPauses ? CardStance::Pauses : CardStance::Plays);
            for (FakeMediaPlayer* player : playing)
                EXPECT_EQ(player->state, c.userPauses ? MediaState::Paused : MediaState::Playing);
            if (c.userPauses) {
                EXPECT_TRUE(m_playback->SetPlaying(true));
                for (FakeMediaPlayer* player : playing)
                    EXPECT_EQ(player->state, MediaState::Playing);
            }
            EXPECT_TRUE(sought.isEmpty());
            EXPECT_EQ(m_playback->RearPlaysOn(), c.rearPlaysOn);
            EXPECT_EQ(m_rear->position, c.rearPlaysOn ? 42000 : 12000);
        }
    }
}

// A dialog opened while the pair holds for the card pauses it by the user's wish, not by the
// engines' state (paused by the hold): once the card answers behind the dialog both views stay
// where they stood, and the dialog's end plays on; a pair the user had paused stays paused.
TEST_F(PairPlaybackCore, ADialogDuringAHoldPausesThePairByTheUsersWish)
{
    for (const Timing& t : kTimings) {
        for (const bool userPaused : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (userPaused ? ", paused by the user" : ", playing"));
            Make(*t.timing);
            ASSERT_TRUE(OpenPair());
            if (userPaused)
                m_playback->SetPlaying(false);
            m_front->StopAnswering();
            ASSERT_EQ(m_front->state, MediaState::Paused);

            const bool paused = m_playback->PauseForDialog(m_front);
            EXPECT_EQ(paused, !userPaused);
            m_front->AnswerAgain();
            EXPECT_EQ(m_playback->Stance(), CardStance::Pauses);
            EXPECT_EQ(m_front->state, MediaState::Paused);
            EXPECT_EQ(m_rear->state, MediaState::Paused);
            if (paused)
                m_playback->SetPlaying(true);
            EXPECT_EQ(m_front->state, paused ? MediaState::Playing : MediaState::Paused);
            EXPECT_EQ(m_rear->state, paused ? MediaState::Playing : MediaState::Paused);
        }
    }
}

// What leaves the pair while the card holds it leaves nothing standing: a held rear that cannot
// be played lets the front play on; a halt (the next pair) opens it playing.
TEST_F(PairPlaybackCore, NothingLeftDuringAHoldLeavesAViewStanding)
{
    for (const Timing& t : kTimings) {
        SCOPED_TRACE(t.name);
        Make(*t.timing);
        ASSERT_TRUE(OpenPair());
        m_rear->StopAnswering();
        ASSERT_EQ(m_front->state, MediaState::Paused);
        m_rear->FailReading();
        EXPECT_EQ(m_playback->Stance(), CardStance::Plays);
        EXPECT_EQ(m_front->state, MediaState::Playing);

        ASSERT_TRUE(OpenPair());
        m_front->StopAnswering();
        QSignalSpy notice(m_playback.get(), &PairPlayback::cardSilent);
        ASSERT_TRUE(OpenPair());
        EXPECT_EQ(m_playback->Stance(), CardStance::Plays);
        ASSERT_FALSE(notice.isEmpty());
        EXPECT_FALSE(notice.last().first().toBool());
        EXPECT_EQ(m_front->state, MediaState::Playing);
        EXPECT_EQ(m_rear->state, MediaState::Playing);
    }
}

TEST_F(PairPlaybackCore, ARearThatCannotBePlayedBesideItsFrontIsToldAndTheFrontPlaysOnAlone)
{
    struct Case {
        const char* name;
        std::function<void(PairPlaybackCore&)> before; // before the pair opens
        std::function<void(PairPlaybackCore&)> after;  // after it opened
    };
    const QString rearPath = Path("alwa_20250301_081500_R.avi");
    const Case cases[] = {
        {"refused at once", [&](PairPlaybackCore& t) { t.m_rear->unplayable << rearPath; }, {}},
        {"failing on the player's own thread", [](PairPlaybackCore& t) { t.m_rear->answers = false; },
         [](PairPlaybackCore& t) { emit t.m_rear->OpenFailed(); }},
        {"unreadable while it played", {}, [](PairPlaybackCore& t) { t.m_rear->FailReading(); }},
    };
    for (const Timing& t : kTimings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(t.name) + ", " + c.name);
            Make(*t.timing);
            QSignalSpy told(m_playback.get(), &PairPlayback::rearCannotPlay);
            QSignalSpy frontTold(m_playback.get(), &PairPlayback::frontCannotPlay);
            QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
            QSignalSpy ended(m_playback.get(), &PairPlayback::ended);
            if (c.before)
                c.before(*this);
            ASSERT_TRUE(OpenPair());
            if (c.after)
                c.after(*this);

            // Told once, the rear player closed (its view idles); the front one plays on
            // and the pair keeps its two rows.
            ASSERT_EQ(told.size(), 1);
            EXPECT_EQ(told.first().first().toString(), rearPath);
            EXPECT_EQ(m_rear->state, MediaState::NoMedia);
            EXPECT_EQ(m_front->state, MediaState::Playing);
            EXPECT_EQ(m_playback->GetPairState(), PAIR_BOTH);
            EXPECT_TRUE(failed.isEmpty());
            // Pause and Play leave the closed rear alone; a stale failure tells nothing more.
            m_playback->SetPlaying(false);
            m_playback->SetPlaying(true);
            EXPECT_EQ(m_rear->state, MediaState::NoMedia);
            emit m_rear->OpenFailed();
            m_rear->FailReading();
            EXPECT_EQ(told.size(), 1);

            // The front's end is the pair's.
            m_front->position = 30000;
            m_front->ReachEnd();
            EXPECT_TRUE(QTest::qWaitFor([&] { return ended.size() == 1; }, 1000));

            // A front that then fails too leaves nothing to play: the rear known to be broken
            // gets no second chance in the front player.
            m_rear->answers = true;
            m_rear->unplayable = QStringList {rearPath};
            m_front->answers = false;
            m_front->opened.clear();
            ASSERT_TRUE(OpenPair());
            emit m_front->OpenFailed();
            EXPECT_EQ(m_front->opened, QStringList {Path("alwa_20250301_081500_F.avi")});
            EXPECT_EQ(told.size(), 2);
            EXPECT_TRUE(frontTold.isEmpty());
            EXPECT_EQ(failed.size(), 1);
        }
    }
}
