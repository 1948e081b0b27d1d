// The sample-card maker: names and folder as the recorders write them, telemetry along a
// drive that the viewer's readers accept, and recordings that both players play.

#include "MediaClips.h"

#include "tests/support/SampleCardTool.h"

#include "playback/DirectShowPlayer.h"
#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "playback/VlcPlayer.h"
#include "playback/telemetry/AviTelemetryReader.h"
#include "playback/telemetry/Mp4TelemetryReader.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Shares one generated card across every test in the suite; each test reads its files from the
// card's DCIM folder.
class SampleCardTest : public ::testing::Test {
protected:
    // One small card for the whole suite: 2 pairs of 3 s per family.
    static void SetUpTestSuite()
    {
        // The card is made only when the maker is built; otherwise s_card stays null and SetUp
        // skips each test.
        if (kSampleCardToolBuilt) {
            s_card = new QTemporaryDir;
            s_made = MakeSampleCard(s_card->path(), {"--small", "--seconds", "3", "--count", "2", "--start", "2025-03-01T08:15:00"});
        }
        // Set whether or not a card was made, so every VLC player in the suite uses the dummy
        // sound output and needs no sound device.
        CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    }
    static void TearDownTestSuite()
    {
        delete s_card;
        s_card = nullptr;
    }
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the ASSERT below runs only when a card exists.
        if (!s_card)
            GTEST_SKIP() << "the sample-card maker is not built with these tests";
        // A failed run of the maker fails each test here instead of letting it read missing files.
        ASSERT_TRUE(s_made);
    }
    // Needs s_card to be set, which SetUp has already checked for every test fixture body.
    static QString Dcim(const QString& name) { return s_card->filePath("DCIM/" + name); }

    static inline QTemporaryDir* s_card = nullptr;
    static inline bool s_made = false;
};

TEST_F(SampleCardTest, WritesFrontAndRearPairsWithTheRecordersNames)
{
    // Sorted by name, so the expected list below has a fixed order.
    QStringList files = QDir(s_card->filePath("DCIM")).entryList(QDir::Files, QDir::Name);
    // The second pair starts at 08:15:03, three seconds after the 08:15:00 start, because each
    // recording lasts 3 s; each time has an F and an R file per family.
    EXPECT_EQ(files, QStringList({"alwa_20250301_081500_F.avi", "alwa_20250301_081500_F.mp4", "alwa_20250301_081500_R.avi",
                                  "alwa_20250301_081500_R.mp4", "event_20250301_081503_F.avi",
                                  "event_20250301_081503_R.avi", "evnt_20250301_081503_F.mp4",
                                  "evnt_20250301_081503_R.mp4"}));
}

TEST_F(SampleCardTest, AviTelemetryHasGpsEverySecondAndGSensorTenTimesASecond)
{
    CAviTelemetryReader reader;
    ASSERT_EQ(reader.Read(Dcim("alwa_20250301_081500_F.avi")), S_OK);
    // At ten G-sensor samples a second, 3 s gives 30.
    EXPECT_EQ(reader.m_gsensorSamples.size(), 30u);
    EXPECT_EQ(reader.m_gsensorRecords.size(), 30u);
    EXPECT_EQ(reader.m_gpsRecords.size(), 30u); // every G-sensor record has its fix
    ASSERT_FALSE(reader.m_gpsSamples.empty());
    const GpsSample& fix = reader.m_gpsSamples.back();
    EXPECT_EQ(fix.valid, 1);
    // In ddmm.mmmm form, 3733.99 means 37 degrees 33.99 minutes.
    EXPECT_NEAR(fix.latitude, 3733.99, 0.5); // Seoul, ddmm.mmmm
    EXPECT_NEAR(fix.longitude, 12658.68, 0.5);
    EXPECT_GT(fix.satellitesUsed, 0);
    EXPECT_GT(fix.hdop, 0.0);
    for (const GSensorSample& g : reader.m_gsensorSamples)
        EXPECT_NEAR(g.z, 1.0, 0.2); // resting on the road: about 1 g up
}

TEST_F(SampleCardTest, Mp4TelemetryCarriesNmeaTextOnceASecond)
{
    CMp4TelemetryReader reader;
    // Expects 30 NMEA texts in 3 s, one per G-sensor record, and no numeric GPS.
    ASSERT_EQ(reader.Read(Dcim("alwa_20250301_081500_F.mp4"), false), S_OK);
    EXPECT_EQ(reader.m_gsensorRecords.size(), 30u);
    EXPECT_EQ(reader.m_nmeaTexts.size(), 30u);
    EXPECT_TRUE(reader.m_numericGpsSamples.empty());
    EXPECT_EQ(reader.m_numericGps, 0);
    // One RMC at each whole second and one GGA 100 ms later: six sentences in 3 s.
    EXPECT_EQ(reader.m_gpsSamples.size(), 6u);
}

TEST_F(SampleCardTest, FrontAviPlaysToItsEndInTheOlderFamilysPlayer)
{
    CVideoPanel panel;
    CDirectShowPlayer player(&panel);
    // The graph is built once and reused for both OpenFile calls below.
    ASSERT_EQ(player.BuildGraph(true), S_OK);
    ASSERT_EQ(player.OpenFile(Dcim("alwa_20250301_081500_F.avi"), true), S_OK);
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(player.GetNativeVideoSize(&w, &h), S_OK);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    EXPECT_TRUE(player.HasAudio());
    LONGLONG duration = 0;
    ASSERT_EQ(player.GetDuration(&duration), S_OK);
    // DirectShow durations are in 100 ns units, so 3e7 is 3 s, with a tolerance of 0.1 s.
    EXPECT_NEAR(double(duration), 3e7, 1e6);
    // Reopening on the same graph replaces the front file with a rear one, which is checked to be
    // 320 wide.
    ASSERT_EQ(player.OpenFile(Dcim("event_20250301_081503_R.avi"), false), S_OK);
    EXPECT_EQ(player.GetNativeVideoSize(&w, &h), S_OK);
    EXPECT_EQ(w, 320);
    // 29,000,000 units is 2.9 s, just before the end of the 3 s clip.
    ASSERT_EQ(player.SetPosition(29'000'000), S_OK);
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    LONGLONG position = 0;
    // Graph events are handled on each poll while it waits for 2.95 s, so playback runs to the
    // last frames of the clip.
    EXPECT_TRUE(clips::WaitUntil([&] {
        player.ProcessGraphEvents();
        return player.GetCurrentPosition(&position) == S_OK && position >= 29'500'000;
    }));
    player.Close();
}

TEST_F(SampleCardTest, FrontMp4PlaysInTheNewerFamilysPlayer)
{
    CVideoPanel panel;
    // The panel is shown so that a frame can reach it and HasPicture can become true.
    panel.resize(646, 363);
    panel.show();
    CVlcPlayer player;
    player.SetHwnd(&panel);
    ASSERT_EQ(player.OpenFile(Dcim("evnt_20250301_081503_F.mp4"), true), 0);
    ASSERT_EQ(player.Play(), 0);
    ASSERT_TRUE(clips::WaitUntil([&] { return player.GetState() == libvlc_Playing && panel.HasPicture(); }));
    unsigned w = 0, h = 0;
    player.GetNativeVideoSize(&w, &h);
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 360u);
}

TEST(DriveOfTheSampleCard, AcceleratesBrakesTurnsAndHitsBumps)
{
#ifndef TAVO_SAMPLECARD_EXE
    GTEST_SKIP() << "the sample-card maker is not built with these tests";
#else
    QTemporaryDir card;
    QProcess tool;
    // One 60 s front and rear pair of the avi family only, long enough for the drive to
    // accelerate, brake, turn and pass bumps.
    tool.start(TAVO_SAMPLECARD_EXE, {"--small", "--family", "avi", "--seconds", "60", "--count", "1", card.path()});
    // Waits up to 120 s for the maker to exit.
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0);
    const QStringList files = QDir(card.filePath("DCIM")).entryList({"*_F.avi"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    CAviTelemetryReader reader;
    ASSERT_EQ(reader.Read(card.filePath("DCIM/" + files[0])), S_OK);
    // 60 s at ten samples a second gives 600.
    ASSERT_EQ(reader.m_gsensorSamples.size(), 600u);
    int bumps = 0;
    double maxAcceleration = 0, maxBraking = 0, maxSideways = 0;
    for (const GSensorSample& g : reader.m_gsensorSamples) {
        // A sample counts as a bump when its vertical reading is more than 0.3 g away from the
        // resting 1 g; the bool adds 0 or 1.
        bumps += std::fabs(g.z - 1.0) > 0.3;
        maxAcceleration = std::max(maxAcceleration, double(g.y));
        // Starts at 0, so it keeps only negative y, which is braking.
        maxBraking = std::min(maxBraking, double(g.y));
        maxSideways = std::max(maxSideways, std::fabs(double(g.x)));
    }
    EXPECT_GE(bumps, 2);
    EXPECT_GT(maxAcceleration, 0.1);
    EXPECT_LT(maxBraking, -0.1);
    EXPECT_LT(maxAcceleration, 0.6); // a car, not a rocket
    double maxKnots = 0;
    for (const GpsSample& fix : reader.m_gpsSamples)
        maxKnots = std::max(maxKnots, fix.speed);
    // Speeds are in knots: 15 to 50 knots is about 28 to 93 km/h.
    EXPECT_GT(maxKnots, 15.0);
    EXPECT_LT(maxKnots, 50.0);
    const GpsSample& first = reader.m_gpsSamples.front();
    const GpsSample& last = reader.m_gpsSamples.back();
    // The distance is measured in ddmm.mmmm units, so 0.1 is a tenth of a minute of arc, about 185
    // m.
    EXPECT_GT(std::hypot(last.latitude - first.latitude, last.longitude - first.longitude), 0.1); // moved > ~200 m
    EXPECT_GT(maxSideways, 0.1) << "no turn"; // turning at a crossing pushes sideways
#endif
}

} // namespace
