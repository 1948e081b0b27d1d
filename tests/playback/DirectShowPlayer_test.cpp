// The older family's player on real (small) H.264/AAC AVI clips, headless: transport rules
// in every state, seeking while stopped, rate, volume and mute, the end message, streams
// missing, bad files, snapshots against an independent decode, the zoomed picture, a card
// that stops answering, and the sound output: chosen once for every graph, quiet on a machine
// without a sound device.

#include "MediaClips.h"

#include "playback/AudioSinkChoice.h"
#include "playback/BasicAudio.h"
#include "playback/DirectShowPlayer.h"
#include "playback/VideoPanel.h"
#include "tests/support/CardHoldingAFile.h"
#include "tests/support/NoSoundDevice.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/StderrCapture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Stands in for the main window: counts the messages it gets and answers the graph's
// notification by draining the player's events, as the window does.
class MessageWindow : public QObject {
public:
    CDirectShowPlayer* player = nullptr;
    std::map<int, int> received;
    std::vector<std::pair<std::uint64_t, CardWait>> cardWaits; // the recording that told, and what

    bool event(QEvent* e) override
    {
        if (e->type() < QEvent::User)
            return QObject::event(e);
        const int message = static_cast<WindowMessageEvent*>(e)->message();
        ++received[message];
        if (message == WM_APP_CARD_WAIT) {
            const auto* told = static_cast<WindowMessageEvent*>(e);
            cardWaits.emplace_back(told->wParam(), CardWait(told->lParam()));
        }
        if (message == WM_USER_MEDIA_EVENT && player)
            player->ProcessGraphEvents();
        return true;
    }
    int Count(int message) const
    {
        const auto it = received.find(message);
        return it == received.end() ? 0 : it->second;
    }
};

constexpr REFERENCE_TIME kSecond = 10'000'000;

// Counts GLib's criticals (an API misused, by us or by a library on our behalf) while it
// lives, from every thread; they are still written as before.
class CriticalCounter {
public:
    CriticalCounter() : m_previous(g_log_set_default_handler(&CriticalCounter::OnMessage, nullptr)) { s_count = 0; }
    ~CriticalCounter() { g_log_set_default_handler(m_previous, nullptr); }
    CriticalCounter(const CriticalCounter&) = delete;
    CriticalCounter& operator=(const CriticalCounter&) = delete;
    int Count() const { return s_count; }

private:
    static void OnMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
    {
        if (level & G_LOG_LEVEL_CRITICAL)
            ++s_count;
        g_log_default_handler(domain, level, message, nullptr);
    }
    static inline std::atomic<int> s_count {0};
    GLogFunc m_previous;
};

// The sound output's choices, counted; each renders into the silent sink.
std::atomic<int> g_sinkChoices {0};
std::string CountedSilentSink()
{
    ++g_sinkChoices;
    return CAudioSinkChoice::kSilentSink;
}
// A sink that never opens (no file to write into): a sound device gone since the choice.
std::string SinkThatDoesNotOpen()
{
    return "filesink";
}

// Lets the sink be chosen by probe for the life of the object, then lets the next graph
// choose again the program's way (the tests name a silent sink in GST_AUDIOSINK).
class SinkChoiceScope {
public:
    explicit SinkChoiceScope(CAudioSinkChoice::Probe probe) { CAudioSinkChoice::SetProbe(probe); }
    ~SinkChoiceScope() { CAudioSinkChoice::SetProbe(nullptr); }
    SinkChoiceScope(const SinkChoiceScope&) = delete;
    SinkChoiceScope& operator=(const SinkChoiceScope&) = delete;
};

class DirectShowPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(646, 363);
        panel.show();
        window.player = &player;
        ASSERT_EQ(player.SetEventWindow(&window, WM_USER_MEDIA_EVENT), S_OK);
        ASSERT_EQ(player.BuildGraph(true), S_OK);
    }
    void TearDown() override { player.Close(); }

    void Open(const QString& path, bool withAudio = true)
    {
        ASSERT_FALSE(path.isEmpty()) << "ffmpeg could not make the clip";
        ASSERT_EQ(player.OpenFile(path, withAudio), S_OK);
        ASSERT_EQ(player.GetState(), PLAYER_STOPPED);
    }
    long Volume() const
    {
        long v = 1;
        player.BasicAudio()->get_Volume(&v);
        return v;
    }
    // Reads the BMP the player wrote: header fields and the pixel rows without padding.
    struct Bmp {
        QByteArray file;
        std::uint32_t Field32(int offset) const { return qFromLittleEndian<std::uint32_t>(file.constData() + offset); }
        std::uint16_t Field16(int offset) const { return qFromLittleEndian<std::uint16_t>(file.constData() + offset); }
        QByteArray Pixels(int width, int height) const
        {
            const int row = (width * 3 + 3) & ~3;
            QByteArray out;
            for (int y = 0; y < height; ++y)
                out += file.mid(54 + y * row, width * 3);
            return out;
        }
    };
    Bmp Snapshot()
    {
        const QString path = dir.filePath("shot.bmp");
        EXPECT_EQ(player.SaveSnapshot(path), S_OK);
        if (qEnvironmentVariableIsSet("KEEP_SHOT"))
            QFile::copy(path, qEnvironmentVariable("KEEP_SHOT"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return {file.readAll()};
    }

    QTemporaryDir dir;
    CVideoPanel panel;
    MessageWindow window;
    CDirectShowPlayer player {&panel};
};

TEST(DirectShowPlayerNoGraph, EveryCallIsRefusedOrHarmlessBeforeTheGraphExists)
{
    CVideoPanel panel;
    CDirectShowPlayer player(&panel);
    EXPECT_EQ(player.GetState(), PLAYER_NO_GRAPH);
    EXPECT_EQ(player.Play(), VFW_E_WRONG_STATE);
    EXPECT_EQ(player.Pause(), VFW_E_WRONG_STATE);
    EXPECT_EQ(player.Stop(), VFW_E_WRONG_STATE);
    EXPECT_EQ(player.SetPosition(kSecond), E_UNEXPECTED);
    LONGLONG t = 7;
    EXPECT_EQ(player.GetDuration(&t), E_UNEXPECTED);
    EXPECT_EQ(player.GetCurrentPosition(&t), E_UNEXPECTED);
    EXPECT_EQ(t, 7);
    EXPECT_EQ(player.SetRate(2.0), E_FAIL);
    EXPECT_EQ(player.ProcessGraphEvents(), E_UNEXPECTED);
    EXPECT_EQ(player.SetVolume(-2000), S_OK);
    EXPECT_EQ(player.SetMute(true), S_OK);
    std::int32_t w = 11, h = 22;
    EXPECT_EQ(player.GetNativeVideoSize(&w, &h), S_OK);
    EXPECT_EQ(w, 11);
    EXPECT_EQ(h, 22);
    EXPECT_EQ(player.SetVideoPosition(nullptr, nullptr), S_OK);
    EXPECT_EQ(player.DisplayModeChanged(), S_OK);
    QImage image;
    EXPECT_EQ(player.GetCurrentImage(&image), E_FAIL);
    EXPECT_EQ(player.SaveSnapshot("/tmp/never.bmp"), E_FAIL);
    EXPECT_TRUE(player.CanSeek());
    player.Close();
    EXPECT_EQ(player.GetState(), PLAYER_NO_GRAPH);
}

TEST_F(DirectShowPlayerTest, BuiltGraphStaysWithoutStateUntilARecordingOpens)
{
    EXPECT_EQ(player.GetState(), PLAYER_NO_GRAPH);
    EXPECT_EQ(player.Play(), VFW_E_WRONG_STATE);
    EXPECT_EQ(player.Stop(), VFW_E_WRONG_STATE);
    EXPECT_EQ(player.GetState(), PLAYER_NO_GRAPH);
    std::int32_t w = 5, h = 6;
    EXPECT_EQ(player.GetNativeVideoSize(&w, &h), S_OK);
    EXPECT_EQ(w, 5); // nothing decoded yet: left as the caller set it
    EXPECT_EQ(player.SaveSnapshot(dir.filePath("none.bmp")), E_FAIL);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.bmp")));
}

TEST_F(DirectShowPlayerTest, TransportCallsFollowTheStateTable)
{
    Open(clips::AviWithAudio());
    struct Step {
        const char* call;
        HRESULT (CDirectShowPlayer::*fn)();
        bool allowed;
        PlayerState after;
    };
    // From STOPPED through every state, each call tried where it is refused too.
    const Step steps[] = {
        {"Pause in STOPPED", &CDirectShowPlayer::Pause, false, PLAYER_STOPPED},
        {"Stop in STOPPED", &CDirectShowPlayer::Stop, false, PLAYER_STOPPED},
        {"Play in STOPPED", &CDirectShowPlayer::Play, true, PLAYER_RUNNING},
        {"Play in RUNNING", &CDirectShowPlayer::Play, false, PLAYER_RUNNING},
        {"Pause in RUNNING", &CDirectShowPlayer::Pause, true, PLAYER_PAUSED},
        {"Pause in PAUSED", &CDirectShowPlayer::Pause, false, PLAYER_PAUSED},
        {"Play in PAUSED", &CDirectShowPlayer::Play, true, PLAYER_RUNNING},
        {"Stop in RUNNING", &CDirectShowPlayer::Stop, true, PLAYER_STOPPED},
        {"Play in STOPPED again", &CDirectShowPlayer::Play, true, PLAYER_RUNNING},
        {"Pause again", &CDirectShowPlayer::Pause, true, PLAYER_PAUSED},
        {"Stop in PAUSED", &CDirectShowPlayer::Stop, true, PLAYER_STOPPED},
    };
    for (const Step& step : steps) {
        const HRESULT hr = (player.*step.fn)();
        if (step.allowed)
            EXPECT_TRUE(SUCCEEDED(hr)) << step.call << ": " << std::hex << hr;
        else
            EXPECT_EQ(hr, VFW_E_WRONG_STATE) << step.call;
        EXPECT_EQ(player.GetState(), step.after) << step.call;
    }
    player.Close();
    EXPECT_EQ(player.GetState(), PLAYER_NO_GRAPH);
    EXPECT_EQ(player.Play(), VFW_E_WRONG_STATE);
    EXPECT_EQ(player.SetPosition(0), E_UNEXPECTED);
}

// The pair holds both players for the card the moment it learns of a wait, which may be right
// after it started them: a pause asked at once after a start holds the pictures, as one asked
// later does. (Without waiting for the start to reach the video sink, the pipeline played on in
// 3 to 8 of 20 tries while it counted as paused.)
TEST_F(DirectShowPlayerTest, APauseRightAfterAStartHoldsThePictures)
{
    const QString clip = clips::LongAviWithAudio();
    int playedOn = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        Open(clip, attempt % 2 == 0);
        ASSERT_TRUE(SUCCEEDED(player.Play()));
        ASSERT_TRUE(SUCCEEDED(player.Pause()));
        ASSERT_EQ(player.GetState(), PLAYER_PAUSED);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // a picture on its way lands
        std::uint64_t paused = 0, later = 0;
        player.GetShownPictures(&paused, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        player.GetShownPictures(&later, nullptr);
        playedOn += later > paused + 1 ? 1 : 0;
    }
    EXPECT_EQ(playedOn, 0) << "of 8 pauses right after a start";
}

TEST_F(DirectShowPlayerTest, OpenedRecordingReportsDurationSizeAndAudio)
{
    Open(clips::AviWithAudio());
    LONGLONG duration = 0, position = -1;
    ASSERT_EQ(player.GetDuration(&duration), S_OK);
    EXPECT_NEAR(double(duration), 3.0 * kSecond, 0.1 * kSecond);
    ASSERT_EQ(player.GetCurrentPosition(&position), S_OK);
    EXPECT_EQ(position, 0);
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(player.GetNativeVideoSize(&w, &h), S_OK);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_TRUE(player.HasAudio());
}

TEST_F(DirectShowPlayerTest, SeekWhileStoppedShowsTheFrameAtThatPosition)
{
    const QString clip = clips::AviWithAudio();
    Open(clip);
    ASSERT_EQ(player.SetPosition(1 * kSecond), S_OK);
    EXPECT_EQ(player.GetState(), PLAYER_STOPPED);
    LONGLONG position = 0;
    ASSERT_EQ(player.GetCurrentPosition(&position), S_OK);
    EXPECT_NEAR(double(position), double(kSecond), 0.05 * kSecond);

    // The snapshot is the decoder's picture at 1 s, as ffmpeg decodes it on its own.
    const QByteArray expected = clips::DecodeFrameBgr(clip, 1.0, 320, 240);
    ASSERT_EQ(expected.size(), 320 * 240 * 3);
    const Bmp bmp = Snapshot();
    ASSERT_EQ(bmp.file.size(), 54 + 320 * 3 * 240);
    EXPECT_GT(clips::Psnr(bmp.Pixels(320, 240), expected), 35.0);
    // ... and not the first picture, which differs (the test pattern moves).
    const QByteArray first = clips::DecodeFrameBgr(clip, 0.0, 320, 240);
    EXPECT_LT(clips::Psnr(first, expected), 35.0);

    // The renderer's current image is the same picture, 32 bits per pixel, top row first.
    QImage image;
    ASSERT_EQ(player.GetCurrentImage(&image), S_OK);
    ASSERT_EQ(image.size(), QSize(320, 240));
    QByteArray bgr;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb p = image.pixel(x, y);
            bgr += char(qBlue(p));
            bgr += char(qGreen(p));
            bgr += char(qRed(p));
        }
    EXPECT_GT(clips::Psnr(bgr, expected), 35.0);

    // The panel got that picture too.
    EXPECT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }, 2000));
}

TEST_F(DirectShowPlayerTest, SnapshotRowsArePaddedToFourBytes)
{
    struct Case {
        int width;
        int rowBytes;
    };
    for (const Case c : {Case {642, 1928}, Case {640, 1920}}) {
        SCOPED_TRACE(c.width);
        Open(clips::AviOfWidth(c.width));
        const Bmp bmp = Snapshot();
        ASSERT_EQ(bmp.file.size(), 54 + c.rowBytes * 240);
        EXPECT_EQ(bmp.Field16(0), 19778);
        EXPECT_EQ(bmp.Field32(2), std::uint32_t(54 + c.rowBytes * 240));
        EXPECT_EQ(bmp.Field32(6), 0u);
        EXPECT_EQ(bmp.Field32(10), 54u);
        EXPECT_EQ(bmp.Field32(14), 40u);
        EXPECT_EQ(std::int32_t(bmp.Field32(18)), c.width);
        EXPECT_EQ(std::int32_t(bmp.Field32(22)), -240);
        EXPECT_EQ(bmp.Field16(26), 1);
        EXPECT_EQ(bmp.Field16(28), 24);
        EXPECT_EQ(bmp.Field32(30), 0u);
        EXPECT_EQ(bmp.Field32(34), std::uint32_t(c.rowBytes * 240));
        for (int off = 38; off < 54; ++off)
            EXPECT_EQ(bmp.file[off], 0);
        for (int y = 0; y < 240; ++y)
            for (int pad = c.width * 3; pad < c.rowBytes; ++pad)
                ASSERT_EQ(bmp.file[54 + y * c.rowBytes + pad], 0) << "row " << y;
        const QByteArray expected = clips::DecodeFrameBgr(clips::AviOfWidth(c.width), 0.0, c.width, 240);
        EXPECT_GT(clips::Psnr(bmp.Pixels(c.width, 240), expected), 35.0);
    }
}

TEST_F(DirectShowPlayerTest, SnapshotThatCannotBeWrittenIsReported)
{
    Open(clips::AviWithoutAudio());
    const QString target = dir.filePath("missing-folder/shot.bmp");
    EXPECT_TRUE(FAILED(player.SaveSnapshot(target)));
    EXPECT_FALSE(QFile::exists(target));

    // An existing file is replaced whole or not at all.
    const QString existing = dir.filePath("keep.bmp");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_EQ(player.SaveSnapshot(existing), S_OK);
    EXPECT_EQ(QFile(existing).size(), 54 + 320 * 3 * 240);
}

TEST_F(DirectShowPlayerTest, EndOfRecordingPostsTheEndMessageOncePerOpenedRecording)
{
    const QString clip = clips::AviWithAudio();
    Open(clip);
    ASSERT_EQ(player.SetPosition(2 * kSecond + kSecond / 2), S_OK);
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    ASSERT_TRUE(clips::WaitUntil([&] { return window.Count(WM_APP_PLAYBACK_ENDED) > 0; }));
    EXPECT_EQ(player.GetState(), PLAYER_RUNNING); // a completed graph keeps running

    // The graph completes again after a seek back; the recording still ended only once.
    ASSERT_EQ(player.SetPosition(2 * kSecond + kSecond * 7 / 10), S_OK);
    const int notifications = window.Count(WM_USER_MEDIA_EVENT);
    ASSERT_TRUE(clips::WaitUntil([&] { return window.Count(WM_USER_MEDIA_EVENT) > notifications; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Count(WM_APP_PLAYBACK_ENDED), 1);

    // A newly opened recording ends once more.
    Open(clip);
    ASSERT_EQ(player.SetPosition(2 * kSecond + kSecond * 7 / 10), S_OK);
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    ASSERT_TRUE(clips::WaitUntil([&] { return window.Count(WM_APP_PLAYBACK_ENDED) == 2; }));
}

TEST_F(DirectShowPlayerTest, CompletionOfThePreviousRecordingDoesNotEndTheNextOne)
{
    // The window is slow to drain: the first recording completes, the next one is opened,
    // and only then are the events drained.
    window.player = nullptr;
    const QString clip = clips::AviWithAudio();
    Open(clip);
    ASSERT_EQ(player.SetPosition(2 * kSecond + kSecond * 8 / 10), S_OK);
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    ASSERT_TRUE(clips::WaitUntil([&] { return window.Count(WM_USER_MEDIA_EVENT) > 0; }));
    Open(clip);
    EXPECT_EQ(player.ProcessGraphEvents(), S_OK);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Count(WM_APP_PLAYBACK_ENDED), 0);
}

TEST_F(DirectShowPlayerTest, RateTwoPlaysTwiceAsFast)
{
    // The rate the graph plays at (its segment's), and the position moving on at it: media
    // time against wall time would say as much of the machine's load as of the rate.
    const auto expectPlayingAt = [this](double rate) {
        EXPECT_TRUE(clips::WaitUntil([&] { return player.GetGraphRate() == rate; })) << "graph rate " << player.GetGraphRate();
        LONGLONG start = -1, later = -1;
        EXPECT_TRUE(clips::WaitUntil([&] { return player.GetCurrentPosition(&start) == S_OK; }));
        EXPECT_TRUE(clips::WaitUntil([&] { return player.GetCurrentPosition(&later) == S_OK && later > start; }))
            << "playback did not advance";
    };
    Open(clips::LongAviWithAudio());
    ASSERT_EQ(player.SetRate(2.0), S_OK);
    EXPECT_EQ(player.SetRate(0.0), E_INVALIDARG);
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    expectPlayingAt(2.0);

    // The rate holds for the next recording, as it does for the graph.
    Open(clips::LongAviWithAudio());
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    expectPlayingAt(2.0);
    ASSERT_EQ(player.SetRate(1.0), S_OK);
    expectPlayingAt(1.0);
}

TEST_F(DirectShowPlayerTest, VolumeWaitsForUnmuteAndMuteHolds)
{
    Open(clips::AviWithAudio());
    ASSERT_TRUE(player.HasAudio());
    EXPECT_EQ(Volume(), 0);
    EXPECT_EQ(player.SetMute(true), S_OK);
    EXPECT_EQ(Volume(), -10000);
    EXPECT_EQ(player.SetVolume(-2000), S_OK);
    EXPECT_EQ(Volume(), -10000); // muted: the volume is kept for later
    EXPECT_EQ(player.SetMute(false), S_OK);
    EXPECT_EQ(Volume(), -2000);
    EXPECT_EQ(player.SetVolume(-1462), S_OK);
    EXPECT_EQ(Volume(), -1462);
    EXPECT_EQ(player.SetVolume(5), E_INVALIDARG); // outside IBasicAudio's range
    EXPECT_EQ(Volume(), -1462);
    EXPECT_DOUBLE_EQ(CBasicAudio::LinearGain(0), 1.0);
    EXPECT_NEAR(CBasicAudio::LinearGain(-2000), 0.1, 1e-12);
    EXPECT_EQ(CBasicAudio::LinearGain(-10000), 0.0);
}

TEST_F(DirectShowPlayerTest, RecordingWithoutAudioLeavesTheAudioControlAlone)
{
    Open(clips::AviWithAudio());
    ASSERT_EQ(player.SetVolume(-3000), S_OK);
    Open(clips::AviWithoutAudio());
    EXPECT_FALSE(player.HasAudio());
    EXPECT_EQ(player.SetVolume(-500), S_OK);
    EXPECT_EQ(player.SetMute(true), S_OK);
    EXPECT_EQ(Volume(), -3000); // untouched
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
}

TEST_F(DirectShowPlayerTest, OpenedWithoutAudioIsMutedEvenWhenTheOpenFails)
{
    EXPECT_TRUE(FAILED(player.OpenFile(clips::NotMedia(), false)));
    // The mute flag stays: the next recording, even opened with audio, starts silent.
    Open(clips::AviWithAudio(), true);
    EXPECT_EQ(Volume(), -10000);
    EXPECT_EQ(player.SetMute(false), S_OK);
    EXPECT_EQ(Volume(), 0);
}

TEST_F(DirectShowPlayerTest, BadFilesFailToOpenAndLeaveTheState)
{
    EXPECT_EQ(player.OpenFile(clips::NotMedia(), true), VFW_E_CANNOT_RENDER);
    EXPECT_EQ(player.GetState(), PLAYER_NO_GRAPH);
    EXPECT_EQ(player.OpenFile(clips::Folder() + "/no-such-file.avi", true), HRESULT_FILE_NOT_FOUND);
    EXPECT_EQ(player.GetState(), PLAYER_NO_GRAPH);

    // A truncated recording still opens as far as it goes, and a good one after it plays.
    QFile whole(clips::AviWithAudio());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray head = whole.read(whole.size() / 2);
    QFile cut(dir.filePath("cut.avi"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(head);
    cut.close();
    const HRESULT hr = player.OpenFile(cut.fileName(), true);
    if (SUCCEEDED(hr)) {
        ASSERT_TRUE(SUCCEEDED(player.Play()));
        ASSERT_TRUE(clips::WaitUntil([&] { return window.Count(WM_APP_PLAYBACK_ENDED) == 1; }));
    }
    Open(clips::AviWithAudio());
    ASSERT_TRUE(SUCCEEDED(player.Play()));

    // Failing in a running state leaves what the source removal left: stopped.
    EXPECT_EQ(player.OpenFile(clips::NotMedia(), true), VFW_E_CANNOT_RENDER);
    EXPECT_EQ(player.GetState(), PLAYER_STOPPED);
    LONGLONG d = 0;
    EXPECT_TRUE(FAILED(player.GetDuration(&d)));
}

TEST_F(DirectShowPlayerTest, AJumpIsWhereThePositionStandsBeforeThePipelineSettles)
{
    // Asked at once after a flushing jump, running or paused, the position is where the jump
    // went (the pipeline itself may not tell yet), never unknown: the position bar stays there.
    Open(clips::AviWithAudio());
    const struct {
        bool playing;
        LONGLONG to;
    } jumps[] = {{true, 2 * kSecond}, {true, kSecond / 2}, {false, 3 * kSecond}, {false, kSecond}};
    for (const auto& jump : jumps) {
        if (jump.playing != (player.GetState() == PLAYER_RUNNING))
            ASSERT_TRUE(SUCCEEDED(jump.playing ? player.Play() : player.Pause()));
        ASSERT_EQ(player.SetPosition(jump.to), S_OK);
        LONGLONG position = -1;
        ASSERT_EQ(player.GetCurrentPosition(&position), S_OK) << jump.to;
        EXPECT_GE(position, jump.to - kSecond / 20) << jump.to;
        EXPECT_LT(position, jump.to + kSecond / 2) << jump.to;
    }
}

TEST_F(DirectShowPlayerTest, SourceRectangleZoomsIntoTheLetterboxedPanel)
{
    Open(clips::AviWithoutAudio());
    ASSERT_EQ(player.SetPosition(kSecond), S_OK);
    QImage full;
    ASSERT_EQ(player.GetCurrentImage(&full), S_OK);

    const RECT source {80, 60, 240, 180}; // the middle quarter, 160 x 120
    ASSERT_EQ(player.SetVideoPosition(&source, nullptr), S_OK);
    const CVideoFrameSink::Frame frame = panel.FrameSink()->CurrentFrame();
    // 4:3 into 646 x 363: 484 x 363, centred.
    const CVideoFrameSink::Placement placement = panel.FrameSink()->PlacementFor(QSize(320, 240));
    EXPECT_EQ(placement.picture, QRect(81, 0, 484, 363));
    EXPECT_EQ(frame.covers, QRect(80, 60, 160, 120));
    EXPECT_EQ(frame.image.size(), QSize(484, 363));

    // What the panel shows: bars black, and the middle of the panel is the middle of the video.
    const QImage shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 180) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.pixel(640, 180) & 0xFFFFFF, 0u);
    // The picture is the source rectangle of the video, enlarged: scaled back down it matches.
    const QImage picture = shown.copy(81, 0, 484, 363).scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage middle = full.copy(80, 60, 160, 120);
    const auto meanDifference = [](const QImage& one, const QImage& other) {
        double sum = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                const QRgb a = one.pixel(x, y), b = other.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        return sum / (one.width() * one.height() * 3);
    };
    EXPECT_LT(meanDifference(picture, middle), 12.0);
    const QImage whole = full.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(meanDifference(picture, whole), 30.0); // not simply the whole picture

    // A destination rectangle of its own, and back to the whole picture.
    const RECT destination {0, 0, 320, 240};
    ASSERT_EQ(player.SetVideoPosition(nullptr, &destination), S_OK);
    EXPECT_EQ(panel.FrameSink()->CurrentFrame().image.size(), QSize(320, 240));
    EXPECT_EQ(panel.FrameSink()->CurrentFrame().covers, QRect(0, 0, 320, 240));
}

TEST_F(DirectShowPlayerTest, OpeningTheNextRecordingReplacesTheSource)
{
    Open(clips::AviWithAudio());
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    Open(clips::AviOfWidth(640)); // opening while running stops first
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(player.GetNativeVideoSize(&w, &h), S_OK);
    EXPECT_EQ(w, 640);
    EXPECT_FALSE(player.HasAudio());
    ASSERT_EQ(player.RemoveSource(), S_OK);
    EXPECT_EQ(player.GetState(), PLAYER_STOPPED);
    LONGLONG d = 0;
    EXPECT_TRUE(FAILED(player.GetDuration(&d)));
    EXPECT_TRUE(FAILED(player.SetPosition(kSecond)));
}

// Runs call on a thread of its own, as the window's player does, and tells whether it returned
// while the card held its read. A card that holds it longer than that lets go, so that a
// failing test ends.
bool ReturnsWhileTheCardHolds(std::optional<CardHoldingAFile>& card, const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    const bool returned = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned)
        card.reset();
    done.wait();
    return returned && CardHoldingAFile::Waiting() > 0;
}

// The card stops answering while a recording plays; the streaming thread soon waits for a block.
// Jumping and closing come back all the same, and the next recording plays while the card still
// holds the read.
TEST_F(DirectShowPlayerTest, ACardHoldingAReadHoldsNeitherAJumpNorTheClose)
{
    const QString path = dir.filePath("card.avi");
    ASSERT_TRUE(QFile::copy(clips::LargeAvi(), path)); // more than is read ahead of the pictures
    Open(path);
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    std::optional<CardHoldingAFile> card(std::in_place, path);
    ASSERT_TRUE(clips::WaitUntil([] { return CardHoldingAFile::Waiting() > 0; }, 20000));

    EXPECT_TRUE(ReturnsWhileTheCardHolds(card, [&] { player.SetPosition(8 * kSecond); }));
    EXPECT_TRUE(ReturnsWhileTheCardHolds(card, [&] { player.RemoveSource(); }));
    ASSERT_TRUE(card);

    Open(clips::AviWithAudio());
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    const std::uint64_t before = panel.FrameSink()->Stats().presented;
    EXPECT_TRUE(clips::WaitUntil([&] { return panel.FrameSink()->Stats().presented >= before + 5; }, 5000));
    EXPECT_GT(CardHoldingAFile::Waiting(), 0);
}

// An opening whose file the card holds back ends when the recording's stop is requested; the
// player opens the next recording at once, the card still holding the first one's call.
TEST_F(DirectShowPlayerTest, TheRecordingsStopEndsAnOpeningTheCardHolds)
{
    const QString path = dir.filePath("card.avi");
    ASSERT_TRUE(QFile::copy(clips::LongAviWithAudio(), path));
    std::optional<CardHoldingAFile> card(std::in_place, path);
    std::stop_source recordingStop;
    HRESULT opened = S_OK;
    auto opening = std::async(std::launch::async, [&] { opened = player.OpenFile(path, true, 1, recordingStop.get_token()); });
    ASSERT_TRUE(clips::WaitUntil([] { return CardHoldingAFile::Waiting() > 0; }, 10000));
    EXPECT_TRUE(ReturnsWhileTheCardHolds(card, [&] {
        recordingStop.request_stop();
        opening.wait();
    }));
    EXPECT_TRUE(FAILED(opened));

    Open(clips::AviWithAudio());
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    const std::uint64_t before = panel.FrameSink()->Stats().presented;
    EXPECT_TRUE(clips::WaitUntil([&] { return panel.FrameSink()->Stats().presented >= before + 5; }, 5000));
}

// A card's wait names the recording that told it, however late it arrives: the holder, on to
// the next recording before the one let go is torn down, tells none of its waits. A Held of the
// last one taken for the next would hold the pair for good, the next one never telling that the
// card answered.
TEST_F(DirectShowPlayerTest, ACardsWaitNamesTheRecordingThatToldIt)
{
    const QString path = dir.filePath("card.avi");
    ASSERT_TRUE(QFile::copy(clips::LongAviWithAudio(), path));
    constexpr std::uint64_t kRecording = 7;
    std::optional<CardHoldingAFile> card(std::in_place, path);
    auto opening = std::async(std::launch::async, [&] { return player.OpenFile(path, true, kRecording); });
    ASSERT_TRUE(clips::WaitUntil([&] { return !window.cardWaits.empty(); }, 20000));
    EXPECT_EQ(window.cardWaits.front(), std::make_pair(kRecording, CardWait::Held));

    card->Answer();
    ASSERT_EQ(opening.get(), S_OK);
    ASSERT_TRUE(clips::WaitUntil([&] { return window.cardWaits.back().second == CardWait::Answering; }, 20000));
    for (const auto& [recording, wait] : window.cardWaits)
        EXPECT_EQ(recording, kRecording);
    card.reset();
}

TEST_F(DirectShowPlayerTest, DestroyingAPlayingPlayerWithoutCloseIsSafe)
{
    auto other = std::make_unique<CDirectShowPlayer>(&panel);
    ASSERT_EQ(other->SetEventWindow(&window, WM_USER_MEDIA_EVENT), S_OK);
    ASSERT_EQ(other->BuildGraph(false), S_OK);
    ASSERT_EQ(other->OpenFile(clips::AviWithAudio(), false), S_OK);
    ASSERT_TRUE(SUCCEEDED(other->Play()));
    clips::WaitUntil([] { return false; }, 200);
    other.reset();
    QCoreApplication::processEvents(); // notifications already posted reach a live window only
}

TEST_F(DirectShowPlayerTest, SampleCardRecordingsPlayToTheEndWithoutCriticals)
{
    // The recorders keep the sound track when the microphone is off, with no block in it.
    struct Row {
        const char* what;
        bool sound;
    };
    for (const Row row : {Row {"with sound", true}, Row {"sound track left empty", false}}) {
        SCOPED_TRACE(row.what);
        const QString recording = clips::SampleCardAvi(row.sound);
        if (recording.isEmpty())
            GTEST_SKIP() << "the sample-card maker is not built with the tests";
        const int ended = window.Count(WM_APP_PLAYBACK_ENDED);
        CriticalCounter criticals;
        Open(recording);
        EXPECT_EQ(player.HasAudio(), row.sound);
        // The splitter starts its streams again at every seek.
        ASSERT_EQ(player.SetPosition(kSecond), S_OK);
        ASSERT_EQ(player.SetPosition(3 * kSecond), S_OK);
        ASSERT_TRUE(SUCCEEDED(player.Play()));
        ASSERT_TRUE(clips::WaitUntil([&] { return window.Count(WM_APP_PLAYBACK_ENDED) > ended; }));
        EXPECT_TRUE(panel.HasPicture());
        EXPECT_EQ(criticals.Count(), 0);
    }
}

TEST(DirectShowPlayerSoundOutput, IsChosenOnceForEveryGraph)
{
    g_sinkChoices = 0;
    SinkChoiceScope counted(&CountedSilentSink);
    CVideoPanel panel;
    // The front and rear players of two windows, one after the other, each opening twice.
    for (int window = 0; window < 2; ++window) {
        std::vector<std::unique_ptr<CDirectShowPlayer>> players;
        for (const bool withAudio : {true, false}) {
            SCOPED_TRACE(withAudio ? "front" : "rear");
            players.push_back(std::make_unique<CDirectShowPlayer>(&panel));
            CDirectShowPlayer& player = *players.back();
            ASSERT_EQ(player.BuildGraph(withAudio), S_OK);
            for (int open = 0; open < 2; ++open) {
                ASSERT_EQ(player.OpenFile(clips::AviWithAudio(), withAudio), S_OK);
                EXPECT_TRUE(player.HasAudio());
            }
        }
        for (auto& player : players)
            player->Close();
    }
    EXPECT_EQ(g_sinkChoices, 1);
}

TEST(DirectShowPlayerSoundOutput, OutputThatNoLongerOpensLeavesTheRecordingPlayingSilently)
{
    SinkChoiceScope gone(&SinkThatDoesNotOpen);
    CVideoPanel panel;
    panel.resize(326, 246);
    panel.show();
    MessageWindow window;
    CDirectShowPlayer player(&panel);
    window.player = &player;
    ASSERT_EQ(player.SetEventWindow(&window, WM_USER_MEDIA_EVENT), S_OK);
    ASSERT_EQ(player.BuildGraph(true), S_OK);
    ASSERT_EQ(player.OpenFile(clips::AviWithAudio(), true), S_OK);
    EXPECT_FALSE(player.HasAudio());
    ASSERT_TRUE(SUCCEEDED(player.Play()));
    LONGLONG position = 0;
    EXPECT_TRUE(clips::WaitUntil([&] { return player.GetCurrentPosition(&position) == S_OK && position > kSecond; }));
    EXPECT_TRUE(panel.HasPicture());
    EXPECT_EQ(player.ProcessGraphEvents(), S_OK); // no error told for the recording
    player.Close();
}

// On a machine without a sound device the graphs choose their sink the program's way. Each
// graph used to try every sound output of the platform again for every recording it opened,
// and the sound libraries wrote their complaints to stderr each time.
TEST(DirectShowPlayerWithoutSoundDevice, OpensRecordingsWithSoundQuietlyAndKeepsTime)
{
    NoSoundDevice noSoundDevice;
    ScopedVariable noNamedSink("GST_AUDIOSINK", nullptr);
    SinkChoiceScope programsOwn(nullptr);
    const QString recording = clips::LongAviWithAudio();
    ASSERT_FALSE(recording.isEmpty());

    StderrCapture capture;
    LONGLONG position = -1;
    {
        CVideoPanel panel;
        CDirectShowPlayer front(&panel), rear(&panel);
        ASSERT_EQ(front.BuildGraph(true), S_OK);
        ASSERT_EQ(rear.BuildGraph(false), S_OK);
        for (int pair = 0; pair < 4; ++pair) {
            ASSERT_EQ(front.OpenFile(recording, true), S_OK);
            ASSERT_EQ(rear.OpenFile(recording, false), S_OK);
        }
        EXPECT_TRUE(front.HasAudio());
        ASSERT_TRUE(SUCCEEDED(front.Play()));
        clips::WaitUntil([] { return false; }, 1500);
        front.GetCurrentPosition(&position);
        front.Close();
        rear.Close();
    }
    const QByteArray written = capture.Finish();
    EXPECT_GT(position, kSecond); // the silent sink keeps time
    EXPECT_LT(written.size(), 200) << written.left(3000).constData();
}

} // namespace
