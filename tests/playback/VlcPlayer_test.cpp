// The newer family's player on the media library, headless: the video goes through our
// callbacks into a panel, the audio into the library's silent output.

#include "MediaClips.h"

#include "playback/RecordingReadAhead.h"
#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "playback/VlcPlaybackClock.h"
#include "playback/VlcPlayer.h"
#include "playback/VlcVideoOutput.h"

#include "tests/support/CardHoldingAFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>
#include <atomic>
#include <cstdlib>

namespace {

// What the window's callback would see: counts per event type, taken on the library's event
// thread without waiting for anyone.
struct EventCounter {
    std::array<std::atomic<int>, 512> counts {};
    static void Callback(const libvlc_event_t* event, void* self)
    {
        auto* counter = static_cast<EventCounter*>(self);
        if (event->type >= 0 && event->type < 512)
            ++counter->counts[std::size_t(event->type)];
    }
    int Count(libvlc_event_e type) const { return counts[std::size_t(type)].load(); }
};

class VlcPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"}); }

    void SetUp() override
    {
        panel.resize(326, 246);
        panel.show();
        player = std::make_unique<CVlcPlayer>();
        ASSERT_TRUE(player->Engine()->IsValid());
        player->SetHwnd(&panel);
        player->AttachEvents(&EventCounter::Callback, &events);
    }

    bool WaitForState(libvlc_state_t state, int timeoutMs = 10000)
    {
        return clips::WaitUntil([&] { return player->GetState() == state; }, timeoutMs);
    }

    CVideoPanel panel;
    EventCounter events;
    std::unique_ptr<CVlcPlayer> player;
};

TEST_F(VlcPlayerTest, StateBeforeAnyOpenIsNothingSpecial)
{
    EXPECT_EQ(player->GetState(), libvlc_NothingSpecial);
    EXPECT_EQ(int(libvlc_NothingSpecial), 0);
    EXPECT_EQ(player->GetLength(), -1);
    EXPECT_EQ(player->GetTime(), -1);
    EXPECT_EQ(player->SetVideoPosition(nullptr, nullptr), 0);
    const RECT r {1, 2, 3, 4};
    EXPECT_EQ(player->SetVideoPosition(&r, &r), 0);
}

TEST_F(VlcPlayerTest, PlaysIntoThePanelAndPauseToggles)
{
    // A long recording: on a busy machine the end (where the player pauses by itself) must
    // not come before the test pauses.
    ASSERT_EQ(player->OpenFile(clips::LongMp4WithAudio(), true), 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(WaitForState(libvlc_Playing));
    EXPECT_EQ(int(libvlc_Playing), 3);
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    EXPECT_GE(events.Count(libvlc_MediaPlayerOpening), 1);
    EXPECT_TRUE(clips::WaitUntil([&] { return events.Count(libvlc_MediaPlayerPlaying) >= 1; }));

    unsigned w = 0, h = 0;
    EXPECT_EQ(player->GetNativeVideoSize(&w, &h), 0);
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 240u);
    // The panel gets pictures converted for its 326 x 246 client area: 4:3 letterboxed.
    const CVideoFrameSink::Frame frame = panel.FrameSink()->CurrentFrame();
    EXPECT_EQ(frame.videoSize, QSize(320, 240));
    EXPECT_EQ(frame.covers, QRect(0, 0, 320, 240));
    EXPECT_EQ(frame.image.size(), QSize(326, 245));
    // With the magnify zoom the pictures show the middle of the video, at the panel's size.
    EXPECT_EQ(player->SetVideoFilter("magnify", true), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.FrameSink()->CurrentFrame().covers == QRect(80, 60, 160, 120); }));
    EXPECT_EQ(panel.FrameSink()->CurrentFrame().image.size(), QSize(326, 245));
    EXPECT_EQ(player->SetVideoFilter("magnify", false), 0);

    player->Pause();
    ASSERT_TRUE(WaitForState(libvlc_Paused));
    player->Pause();
    ASSERT_TRUE(WaitForState(libvlc_Playing));

    EXPECT_EQ(player->SetRate(2.0f), 0);
    EXPECT_EQ(player->SetVolume(50), 0);
    player->SetMute(true);
    EXPECT_EQ(player->SetAudioTrack(-1), 0);
    EXPECT_TRUE(clips::WaitUntil([&] { return player->GetLength() > 2500; }));
    EXPECT_EQ(player->IsSeekable(), 1);
    EXPECT_EQ(player->StopMedia(), 0);
    EXPECT_TRUE(WaitForState(libvlc_Stopped));
}

// The time follows the pictures with and without sound: the library's own stands still for a
// recording without sound (its MP4 demuxer reads such a short one in one round) and read the
// same 250 ms from the first picture to the end. At its end the player pauses there.
TEST_F(VlcPlayerTest, TimeAndLengthFollowTheRecordingWithAndWithoutSound)
{
    struct Row {
        const char* name;
        QString path;
        std::int64_t length;
    };
    const Row rows[] = {{"with sound", clips::Mp4WithAudio(), 3000}, {"without sound", clips::SoundlessMp4(), 6000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.path.isEmpty());
        ASSERT_EQ(player->OpenFile(row.path, true), 0);
        ASSERT_EQ(player->Play(), 0);
        ASSERT_TRUE(WaitForState(libvlc_Playing));
        // Polled as the window's position bar is, until the player pauses at the end.
        std::vector<std::int64_t> times;
        ASSERT_TRUE(clips::WaitUntil([&] {
            times.push_back(player->GetTime());
            return player->GetState() == libvlc_Paused;
        }, 30000));
        EXPECT_NEAR(double(player->GetLength()), double(row.length), 200.0);
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        // While it played the time went through the middle of the recording...
        EXPECT_TRUE(std::any_of(times.begin(), times.end(), [&](std::int64_t t) {
            return t > row.length / 3 && t < row.length * 2 / 3;
        }));
        // ... and paused at its end it reads the end.
        EXPECT_GT(player->GetTime(), row.length - 500);
        EXPECT_LE(player->GetTime(), player->GetLength());
    }
}

// From a seek the time goes on from where the seek landed, paused or playing.
TEST_F(VlcPlayerTest, SoundlessRecordingsTimeGoesOnFromASeek)
{
    ASSERT_FALSE(clips::SoundlessMp4().isEmpty());
    ASSERT_EQ(player->OpenFile(clips::SoundlessMp4(), true), 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture() && player->GetTime() > 300; }));
    player->Pause();
    ASSERT_TRUE(WaitForState(libvlc_Paused));
    EXPECT_EQ(player->SetPosition(4000), 0);
    EXPECT_EQ(player->GetTime(), 4000);
    clips::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(player->GetTime(), 4000); // paused: it stays
    player->Pause();
    ASSERT_TRUE(clips::WaitUntil([&] { return player->GetTime() > 4400; }));
    EXPECT_LT(player->GetTime(), 6001);
}

TEST(VlcPlaybackClock, RunsFromTheFirstPictureAndStandsStillWhilePaused)
{
    using namespace std::chrono_literals;
    CVlcPlaybackClock clock;
    const auto t0 = CVlcPlaybackClock::Clock::now();
    EXPECT_FALSE(clock.NowAt(t0).has_value()); // nothing shown yet
    clock.Resume();                            // playing, still opening
    EXPECT_FALSE(clock.NowAt(t0 + 300ms).has_value());
    clock.PictureShownAt(t0 + 300ms);
    EXPECT_EQ(clock.NowAt(t0 + 300ms), 0);
    clock.PictureShownAt(t0 + 800ms);
    clock.PictureShownAt(t0 + 1300ms); // the wall clock runs it...
    EXPECT_EQ(clock.NowAt(t0 + 1300ms), 1000);
    EXPECT_EQ(clock.NowAt(t0 + 1320ms), 1000); // ... up to the last picture shown

    clock.Restart(5000); // a seek: 5 s until a picture from there shows
    EXPECT_EQ(clock.NowAt(t0 + 1500ms), 5000);
    clock.PictureShownAt(t0 + 1600ms);
    clock.PictureShownAt(t0 + 2100ms);
    EXPECT_EQ(clock.NowAt(t0 + 2100ms), 5500);
}

// Every picture the library shows is footage, whatever it looks like: the same picture again
// (a parked car at night), one picture a second. The time goes with them.
TEST(VlcPlaybackClock, FootageThatDoesNotMoveKeepsTheTime)
{
    using namespace std::chrono_literals;
    struct Footage {
        const char* name;
        std::chrono::milliseconds apart; // between two pictures
    };
    for (const Footage& footage : {Footage {"thirty a second", 33ms}, Footage {"one a second", 1000ms}}) {
        SCOPED_TRACE(footage.name);
        CVlcPlaybackClock clock;
        const auto t0 = CVlcPlaybackClock::Clock::now();
        clock.Resume();
        clock.PictureShownAt(t0);
        for (auto at = footage.apart; at <= 20s; at += footage.apart)
            clock.PictureShownAt(t0 + at);
        EXPECT_NEAR(double(*clock.NowAt(t0 + 20s)), 20000.0, double(footage.apart.count()));
    }
}

// The pair holds the library (its pause) while the card holds what it needs next: the time
// stands at the last picture shown, however long the hold, and goes on from there with the
// next picture, none left out.
TEST(VlcPlaybackClock, AfterAHoldTheTimeGoesOnFromTheLastPicture)
{
    using namespace std::chrono_literals;
    CVlcPlaybackClock clock;
    const auto t0 = CVlcPlaybackClock::Clock::now() - 2s; // the pictures were shown before the pause
    clock.Resume();
    for (int picture = 0; picture <= 30; ++picture)
        clock.PictureShownAt(t0 + picture * 33ms);
    EXPECT_EQ(clock.NowAt(t0 + 1000ms), 990); // no picture since: up to the last one
    clock.Pause();
    EXPECT_EQ(clock.NowAt(t0 + 8s), 990);
    clock.Resume();
    clock.PictureShownAt(t0 + 8s); // the next picture, once the pair plays on
    EXPECT_EQ(clock.NowAt(t0 + 8s), 990);
    clock.PictureShownAt(t0 + 8s + 33ms);
    EXPECT_EQ(clock.NowAt(t0 + 8s + 40ms), 1023);
}

TEST(VlcPlaybackClock, PauseSeekAndRate)
{
    using namespace std::chrono_literals;
    CVlcPlaybackClock clock;
    const auto t0 = CVlcPlaybackClock::Clock::now();
    clock.Resume();
    clock.PictureShownAt(t0);
    clock.Pause(); // now, in real time: close to 0
    const std::int64_t paused = *clock.NowAt(t0 + 10s);
    EXPECT_LT(paused, 1000);
    clock.Restart(2000);                // a seek while paused...
    clock.PictureShownAt(t0 + 11s);     // ... shows its picture, and the time stays
    EXPECT_EQ(clock.NowAt(t0 + 12s), 2000);
    clock.Resume();
    EXPECT_EQ(clock.NowAt(t0 + 13s), 2000); // runs only from the next picture
    clock.PictureShownAt(t0 + 13s);
    clock.PictureShownAt(t0 + 13500ms);
    EXPECT_EQ(clock.NowAt(t0 + 13500ms), 2500);

    clock.Reset(); // the next recording
    EXPECT_FALSE(clock.NowAt(t0 + 15s).has_value());
    clock.Resume();
    clock.PictureShownAt(CVlcPlaybackClock::Clock::now());
    clock.SetRate(2.0);
    const auto later = CVlcPlaybackClock::Clock::now() + 900ms;
    clock.PictureShownAt(later);
    EXPECT_NEAR(double(*clock.NowAt(later)), 1800.0, 100.0);
}

TEST_F(VlcPlayerTest, PathWithKoreanCharactersPlays)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QString::fromUtf8("블랙박스 영상"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QString::fromUtf8("/주행_20250101_120000_F.mp4");
    ASSERT_TRUE(QFile::copy(clips::Mp4WithAudio(), path));
    ASSERT_EQ(player->OpenFile(path, true), 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(WaitForState(libvlc_Playing));
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.FrameSink()->Stats().presented >= 5; }));
}

TEST_F(VlcPlayerTest, SnapshotFileAppearsInTheFolder)
{
    QTemporaryDir dir;
    ASSERT_EQ(player->OpenFile(clips::Mp4WithAudio(), true), 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(WaitForState(libvlc_Playing));
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    ASSERT_EQ(player->SaveSnapshot(dir.path()), 0);
    // The file may show in the folder before the library has finished writing it.
    QStringList files;
    ASSERT_TRUE(clips::WaitUntil([&] {
        files = QDir(dir.path()).entryList(QDir::Files);
        return files.size() == 1 && QFileInfo(dir.filePath(files[0])).size() > 1000;
    })) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].startsWith("av.mp4-")) << files[0].toStdString(); // "$N-$A": media name, then date
}

TEST_F(VlcPlayerTest, SnapshotIsNamedAfterTheFileAndGoesOnlyIntoAFolder)
{
    QTemporaryDir dir;
    const QString name = QString::fromUtf8("주행_20250101_120000_F.mp4");
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(clips::LongMp4WithAudio(), path));
    const QString shots = dir.filePath("shots");
    ASSERT_TRUE(QDir().mkpath(shots));
    ASSERT_EQ(player->OpenFile(path, true), 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));

    ASSERT_EQ(player->SaveSnapshot(shots), 0);
    const QStringList files = QDir(shots).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(name + "-")) << files[0].toStdString();
    EXPECT_TRUE(files[0].endsWith(".png")) << files[0].toStdString();
    EXPECT_EQ(QImage(QDir(shots).filePath(files[0])).size(), QSize(320, 240));

    // Given a path that is no folder, nothing is written and the snapshot fails.
    const QString notAFolder = dir.filePath("shot.png");
    EXPECT_EQ(player->SaveSnapshot(notAFolder), -1);
    EXPECT_FALSE(QFile::exists(notAFolder));
    EXPECT_EQ(player->SaveSnapshot(dir.filePath("no/such/folder")), -1);
}

// The library reads the recording through our file source, which asks the card for at least a
// small request at a time (CRecordingReadAhead; whole blocks once a block is read ahead): on a
// card each request costs 0.5-2 ms. Read sample by sample they would ask for a few KB each; with
// the read-ahead's own defaults it would ask for the whole file at once.
TEST_F(VlcPlayerTest, ReadsTheRecordingInLargeRequestsAndPlaysItAgainAfterAStop)
{
    ASSERT_EQ(player->OpenFile(clips::LongMp4WithAudio(), true), 0);
    EXPECT_EQ(player->Engine()->Reads().reads, 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    const CVlcFileSource::Served served = player->Engine()->Reads();
    const int reads = served.reads;
    ASSERT_GE(reads, 1);
    EXPECT_GT(served.bytes, 128 * 1024);
    EXPECT_GE(served.largest, CRecordingReadAhead::kSmallRequest);
    EXPECT_LE(served.largest, CRecordingReadAhead::kBlockSize);
    EXPECT_TRUE(clips::WaitUntil([&] { return std::abs(player->GetLength() - 12000) < 200; })) << player->GetLength();
    EXPECT_EQ(player->IsSeekable(), 1);

    // Stopped, the recording's reads stop with it; played again it is opened anew, and read
    // by a read-ahead of its own.
    EXPECT_EQ(player->StopMedia(), 0);
    ASSERT_TRUE(WaitForState(libvlc_Stopped));
    panel.ClearPicture();
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(WaitForState(libvlc_Playing));
    EXPECT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    EXPECT_GE(player->Engine()->Reads().reads, 1);
}

TEST_F(VlcPlayerTest, FileGoneBeforeItPlaysFailsWithoutAPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pulled.mp4");
    ASSERT_TRUE(QFile::copy(clips::Mp4WithAudio(), path));
    ASSERT_EQ(player->OpenFile(path, true), 0);
    ASSERT_TRUE(QFile::remove(path)); // the card was pulled out after the list was read
    ASSERT_EQ(player->Play(), 0);
    // As for any recording the library cannot open: it reports an error.
    EXPECT_TRUE(clips::WaitUntil([&] { return events.Count(libvlc_MediaPlayerEncounteredError) == 1; }));
    EXPECT_EQ(player->Engine()->Reads().reads, 0);
    EXPECT_FALSE(panel.HasPicture());
}

// A card pulled out: the reads find nothing more. The library would take that for the end of
// the recording (it pauses there as at the end); the player tells it as an error.
TEST_F(VlcPlayerTest, FileCutShortWhilePlayingIsAReadError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.mp4");
    ASSERT_TRUE(QFile::copy(clips::LargeMp4(true), path)); // more than is read ahead of the pictures
    ASSERT_EQ(player->OpenFile(path, true), 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    EXPECT_EQ(events.Count(libvlc_MediaPlayerEncounteredError), 0);
    ASSERT_TRUE(QFile::resize(path, 0)); // what is left to read is gone
    EXPECT_TRUE(clips::WaitUntil([&] { return events.Count(libvlc_MediaPlayerEncounteredError) == 1; }, 20000));
    ASSERT_TRUE(WaitForState(libvlc_Paused, 20000)) << player->GetState();
    EXPECT_LT(player->GetTime(), 25000); // long before the recording's own end
    EXPECT_EQ(events.Count(libvlc_MediaPlayerEncounteredError), 1); // told once
}

// Whether the file is there is found out on the library's thread, not the caller's.
TEST_F(VlcPlayerTest, MissingFileFailsWhenTheLibraryOpensItAndNothingPlays)
{
    ASSERT_EQ(player->OpenFile(clips::Mp4WithAudio(), true), 0);
    EXPECT_EQ(player->OpenFile(clips::Folder() + "/gone.mp4", true), 0);
    EXPECT_EQ(player->Play(), 0);
    EXPECT_TRUE(clips::WaitUntil([&] { return events.Count(libvlc_MediaPlayerEncounteredError) == 1; }));
    EXPECT_EQ(events.Count(libvlc_MediaPlayerPlaying), 0); // the previous recording does not start instead
    EXPECT_FALSE(panel.HasPicture());
    // A path the library's buffer cannot hold is refused, not cut short.
    EXPECT_EQ(player->OpenFile(QString(4000, QChar('a')), true), -1);
    EXPECT_TRUE(CVlcPlayer::ToLibraryText(QString(3071, QChar('a'))).size() == 3071);
    EXPECT_TRUE(CVlcPlayer::ToLibraryText(QString(3072, QChar('a'))).isEmpty());
    EXPECT_TRUE(CVlcPlayer::ToLibraryText(QString(1536, QChar(0xD55C))).isEmpty()); // 3 bytes each
}

// The player halts, opens the next recording and goes away while the card holds a read of
// the recording it played: none of these waits for the card.
TEST_F(VlcPlayerTest, NothingWaitsForACardThatHoldsARead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("held.mp4");
    ASSERT_TRUE(QFile::copy(clips::LargeMp4(true), path)); // more than is read ahead of the pictures
    ASSERT_EQ(player->OpenFile(path, true), 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    CardHoldingAFile card(path);
    ASSERT_TRUE(clips::WaitUntil([&] { return CardHoldingAFile::Waiting() > 0; }, 20000));

    player->Stop();
    ASSERT_EQ(player->OpenFile(clips::Mp4WithAudio(), true), 0);
    ASSERT_EQ(player->Play(), 0);
    const std::uint64_t before = panel.FrameSink()->Stats().presented;
    EXPECT_TRUE(clips::WaitUntil([&] { return panel.FrameSink()->Stats().presented >= before + 5; }));
    EXPECT_EQ(events.Count(libvlc_MediaPlayerEncounteredError), 0); // a halted recording's reads are no error

    ASSERT_EQ(player->OpenFile(path, true), 0); // the card still holds it: it opens but reads nothing
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return CardHoldingAFile::Waiting() > 1; }, 20000));
    player.reset();
    EXPECT_GT(CardHoldingAFile::Waiting(), 0); // gone while the reads still wait
}

// A card that stops answering under a playing recording raises nothing in the library: its
// read waits for what is not read ahead yet. The engine tells how the card stands with the
// recording: held once little is read ahead, silent past the no-answer limit, answering once it
// has read ahead again; a stopped recording tells nothing more.
TEST_F(VlcPlayerTest, ACardThatStopsAnsweringIsToldFromWhatIsReadAhead)
{
    for (const bool withAudio : {true, false}) {
        SCOPED_TRACE(withAudio ? "with sound" : "without sound");
        QTemporaryDir dir;
        const QString path = dir.filePath("stops.mp4");
        ASSERT_TRUE(QFile::copy(clips::LargeMp4(withAudio), path));
        std::atomic<int> lastCardWait {-1}; // how the card stood when the engine last told it
        player->Engine()->TellCardWaits([&](CardWait wait) { lastCardWait = int(wait); });
        ASSERT_EQ(player->OpenFile(path, true), 0);
        ASSERT_EQ(player->Play(), 0);
        ASSERT_TRUE(clips::WaitUntil([&] { return player->GetTime() > 1500; }));

        const int errorsBefore = events.Count(libvlc_MediaPlayerEncounteredError);
        std::optional<CardHoldingAFile> card(std::in_place, path);
        EXPECT_TRUE(clips::WaitUntil([&] { return lastCardWait == int(CardWait::Silent); }, 30000));
        EXPECT_EQ(events.Count(libvlc_MediaPlayerEncounteredError), errorsBefore); // a wait, no damage
        card->Answer();
        EXPECT_TRUE(clips::WaitUntil([&] { return lastCardWait == int(CardWait::Answering); }, 30000));
        player->Stop();
        card.reset();
        player->Engine()->TellCardWaits(nullptr); // before what it tells goes
    }
}

TEST_F(VlcPlayerTest, MagnifyIsThePanelsZoom)
{
    EXPECT_EQ(player->SetVideoFilter("magnify", true), 0);
    EXPECT_TRUE(panel.Magnify());
    const CVideoFrameSink::Placement zoomed = panel.FrameSink()->PlacementFor(QSize(320, 240));
    EXPECT_EQ(zoomed.source, QRect(80, 60, 160, 120));
    EXPECT_EQ(player->SetVideoFilter("magnify", false), 0);
    EXPECT_FALSE(panel.Magnify());
    EXPECT_EQ(panel.FrameSink()->PlacementFor(QSize(320, 240)).source, QRect(0, 0, 320, 240));
    EXPECT_EQ(player->SetVideoFilter("sepia", true), -1);
}

TEST_F(VlcPlayerTest, DestroyedWhilePlayingWithEventsAttached)
{
    ASSERT_EQ(player->OpenFile(clips::Mp4WithAudio(), true), 0);
    ASSERT_EQ(player->Play(), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return events.Count(libvlc_MediaPlayerTimeChanged) >= 2; }));
    player.reset(); // stops, detaches the events, then releases
    const int seen = events.Count(libvlc_MediaPlayerTimeChanged);
    clips::WaitUntil([] { return false; }, 200);
    EXPECT_EQ(events.Count(libvlc_MediaPlayerTimeChanged), seen);
}

TEST(VlcEngineWithoutLibrary, EveryCallIsHarmless)
{
    // An option the library refuses makes the instance fail, as a missing plug-in folder does.
    CVlcEngine::SetExtraOptions({"--no-such-option-anywhere"});
    CVlcPlayer player;
    CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    EXPECT_FALSE(player.Engine()->IsValid());
    CVideoPanel panel;
    player.SetHwnd(&panel);
    EventCounter events;
    player.AttachEvents(&EventCounter::Callback, &events);
    EXPECT_EQ(player.OpenFile(clips::Mp4WithAudio(), true), -1);
    EXPECT_EQ(player.Play(), -1);
    player.Pause();
    player.Stop();
    EXPECT_EQ(player.StopMedia(), 0);
    EXPECT_EQ(player.GetState(), libvlc_NothingSpecial);
    EXPECT_EQ(player.GetLength(), -1);
    EXPECT_EQ(player.GetTime(), -1);
    EXPECT_EQ(player.SetPosition(1000), 0);
    EXPECT_EQ(player.IsSeekable(), 0);
    EXPECT_EQ(player.SetRate(2.0f), -1);
    player.SetMute(true);
    EXPECT_EQ(player.SetVolume(50), -1);
    EXPECT_EQ(player.SetAudioTrack(-1), -1);
    unsigned w = 7, h = 8;
    EXPECT_EQ(player.GetNativeVideoSize(&w, &h), 0);
    EXPECT_EQ(player.SaveSnapshot(clips::Folder()), -1);
    EXPECT_EQ(player.SetVideoFilter("magnify", true), -1);
}

TEST(VlcVideoOutput, PictureBuffersHaveAlignedRowsAndRoomForOddSizes)
{
    const GstVideoInfo even = CVlcVideoOutput::PictureLayout(QSize(1920, 1080));
    EXPECT_EQ(GST_VIDEO_INFO_PLANE_STRIDE(&even, 0), 1920);
    EXPECT_EQ(GST_VIDEO_INFO_PLANE_STRIDE(&even, 1), 960);
    EXPECT_EQ(GST_VIDEO_INFO_PLANE_OFFSET(&even, 1), 1920u * 1080);
    EXPECT_EQ(GST_VIDEO_INFO_SIZE(&even), 1920u * 1080 * 3 / 2);
    const GstVideoInfo odd = CVlcVideoOutput::PictureLayout(QSize(642, 241));
    EXPECT_EQ(GST_VIDEO_INFO_PLANE_STRIDE(&odd, 0), 672);
    EXPECT_EQ(GST_VIDEO_INFO_PLANE_STRIDE(&odd, 1), 352); // 321 chroma samples, padded
    EXPECT_EQ(GST_VIDEO_INFO_PLANE_OFFSET(&odd, 2), 672u * 241 + 352u * 121);
    EXPECT_EQ(GST_VIDEO_INFO_SIZE(&odd), 672u * 241 + 2 * 352u * 121);
}

// The library hands over the picture size that the file's header claims. The buffers are
// made when the format is agreed, and a picture that cannot be held is refused: no buffer is
// ever handed out without memory behind it.
// The output asks before each picture whether it is shown: those of a recording already halted
// are not, whatever the library still decodes of it; each picture shown goes to the panel.
TEST(VlcVideoOutput, ShowsOnlyThePicturesItIsToldTo)
{
    auto sink = std::make_shared<CVideoFrameSink>();
    sink->SetClientSize(QSize(64, 48));
    int asked = 0;
    CVlcVideoOutput output(sink, {}, [&] { return ++asked > 2; }); // the first two are a halted recording's
    void* opaque = &output;
    char chroma[5] = "RV32";
    unsigned width = 64, height = 48, pitches[3] = {}, lines[3] = {};
    ASSERT_EQ(CVlcVideoOutput::Format(&opaque, chroma, &width, &height, pitches, lines), 1u);
    const auto show = [&](std::uint8_t luma, int changedRow) {
        std::array<void*, 3> planes {};
        void* picture = CVlcVideoOutput::Lock(&output, planes.data());
        auto* rows = static_cast<std::uint8_t*>(planes[0]);
        std::fill_n(rows, std::size_t(pitches[0]) * lines[0], luma);
        rows[std::size_t(changedRow) * pitches[0] + 5] = std::uint8_t(luma + 1);
        CVlcVideoOutput::Unlock(&output, picture, planes.data());
        CVlcVideoOutput::Display(&output, picture);
    };
    show(40, 0);
    show(40, 0);  // shown again
    show(40, 0);
    show(40, 12); // the next picture, a little changed
    show(90, 12);
    show(90, 12);
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(sink->Stats().presented, 4u);
}

TEST(VlcVideoOutput, PictureThatCannotBeHeldIsRefused)
{
    struct Agreed {
        unsigned result = 0;
        std::array<void*, 3> planes {};
    };
    const auto agree = [](CVlcVideoOutput& output, unsigned width, unsigned height) {
        void* opaque = &output;
        char chroma[5] = "RV32";
        unsigned pitches[3] = {}, lines[3] = {};
        Agreed a;
        a.result = CVlcVideoOutput::Format(&opaque, chroma, &width, &height, pitches, lines);
        if (a.result != 0) {
            void* picture = CVlcVideoOutput::Lock(&output, a.planes.data());
            CVlcVideoOutput::Display(&output, picture);
        }
        return a;
    };
    CVlcVideoOutput output(std::make_shared<CVideoFrameSink>(), {});
    EXPECT_EQ(agree(output, 16000, 16000).result, 0u); // far beyond any recorder
    EXPECT_EQ(agree(output, 0, 480).result, 0u);
    const Agreed small = agree(output, 1920, 1080);
    ASSERT_EQ(small.result, 1u);
    EXPECT_NE(small.planes[0], nullptr);

    // With little address space left, a large picture's buffers cannot be made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CVlcVideoOutput limited(std::make_shared<CVideoFrameSink>(), {});
            rlimit limit {};
            getrlimit(RLIMIT_AS, &limit);
            std::ifstream statm("/proc/self/statm");
            unsigned long long pages = 0;
            statm >> pages;
            limit.rlim_cur = rlim_t(pages * unsigned(getpagesize()) + 64ull * 1024 * 1024);
            setrlimit(RLIMIT_AS, &limit);
            const Agreed large = agree(limited, 7680, 4320);
            const Agreed afterwards = agree(limited, 640, 360);
            std::exit(large.result == 0 && afterwards.result == 1 && afterwards.planes[0] ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
