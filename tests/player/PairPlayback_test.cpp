// The playback core without a window, against fake players: choosing and opening the pair,
// halting the last one, the transport of each engine timing, and the end of a recording
// signalled once, whichever way the engine tells it.

#include "FakeMediaPlayer.h"
#include "MainWindowFixture.h"

#include "player/PairPlayback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
        ASSERT_TRUE(m_folder.Write({QStringLiteral("alwa_20250301_081500_F.avi"), QStringLiteral("alwa_20250301_081500_R.avi"),
                                    QStringLiteral("alwa_20250301_081600_F.avi"), QStringLiteral("evnt_20250301_081700_R.avi"),
                                    QStringLiteral("alwa_20250301_081800_F.avi"), QStringLiteral("alwa_20250301_081900_F.avi")}));
        // Things on a card that only bear a partner's name: a folder and a named pipe.
        ASSERT_TRUE(QDir().mkpath(Path("alwa_20250301_081800_R.avi")));
        const QByteArray pipe = QFile::encodeName(Path("alwa_20250301_081900_R.avi"));
        ASSERT_TRUE(QFileInfo::exists(Path("alwa_20250301_081900_R.avi")) || ::mkfifo(pipe.constData(), 0600) == 0);
    }
    QString Path(const char* name) const { return m_folder.Path(QString::fromLatin1(name)); }
    bool OpenPair() { return m_playback->Open(Path("alwa_20250301_081500_F.avi"), true); }

    RecordingFolder m_folder;
    std::unique_ptr<PairPlayback> m_playback;
    FakeMediaPlayer* m_front = nullptr;
    FakeMediaPlayer* m_rear = nullptr;
};

const Timing kTimings[] = {{"polled", &EngineTiming::kPolled}, {"time events", &EngineTiming::kTimeEvents}};

} // namespace

TEST_F(PairPlaybackCore, OpensThePairByThePartnersNameAndTellsTheFrontFileBeforeThePlayersOpen)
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
        {"a folder by the partner's name", "alwa_20250301_081800_F.avi", true, PAIR_FRONT_ONLY, "alwa_20250301_081800_F.avi", nullptr},
        {"a pipe by the partner's name", "alwa_20250301_081900_F.avi", true, PAIR_FRONT_ONLY, "alwa_20250301_081900_F.avi", nullptr},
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

    // A front file that does not open: both players are closed (no picture of the last pair
    // stays), nothing can be sought, no timer, and the failure is told.
    QSignalSpy seekable(m_playback.get(), &PairPlayback::seekableChanged);
    QSignalSpy failed(m_playback.get(), &PairPlayback::failed);
    m_front->openSucceeds = false;
    m_front->opened.clear();
    m_rear->opened.clear();
    EXPECT_FALSE(OpenPair());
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

        // Failing after Open returned: both players closed, the window told once.
        ASSERT_TRUE(OpenPair());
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
