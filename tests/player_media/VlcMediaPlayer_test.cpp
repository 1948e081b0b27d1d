// The newer family's player behind the window's interface, on the media library: stopping
// and changing the recording run off the UI thread, yet the player answers right after each
// call as the window expects, and nothing of a halted recording reaches it afterwards. Its
// time follows recordings with and without sound; recordings that cannot be played, and
// read errors, are told for the recording they belong to.

#include "../playback/MediaClips.h"

#include "player/VlcMediaPlayer.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

class VlcMediaPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"}); }

    void SetUp() override
    {
        panel.resize(326, 246);
        panel.show();
    }

    CVideoPanel panel;
};

TEST_F(VlcMediaPlayerTest, StopThenOpenAndPlayPlaysTheNewRecordingOnly)
{
    CVlcMediaPlayer player(&panel);
    std::vector<std::int64_t> times;
    int ended = 0;
    QObject::connect(&player, &CMediaPlayer::TimeChanged, [&](std::int64_t ms) { times.push_back(ms); });
    QObject::connect(&player, &CMediaPlayer::Ended, [&] { ++ended; });

    ASSERT_TRUE(player.Open(clips::LongMp4WithAudio(), true)); // 12 s
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return player.Position() > 1500; }));
    ASSERT_TRUE(player.Stop());
    EXPECT_EQ(player.State(), MediaState::Stopped);

    times.clear();
    ASSERT_TRUE(player.Open(clips::Mp4WithAudio(), true)); // 3 s
    EXPECT_LE(player.Duration(), 0); // not the halted recording's length
    EXPECT_EQ(player.State(), MediaState::Stopped);
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.State(), MediaState::Playing);
    ASSERT_TRUE(clips::WaitUntil([&] { return !times.empty(); }));
    EXPECT_LT(times.front(), 1000); // the new recording's time, from its start
    EXPECT_TRUE(clips::WaitUntil([&] { return std::abs(player.Duration() - 3000) < 200; })) << player.Duration();
    EXPECT_TRUE(clips::WaitUntil([&] { return player.State() == MediaState::Playing && panel.HasPicture(); }));
    EXPECT_EQ(ended, 0);

    // Paused right after a seek: the seek waits for nothing, the state is the library's.
    ASSERT_TRUE(player.Seek(1000));
    ASSERT_TRUE(player.Pause());
    EXPECT_TRUE(clips::WaitUntil([&] { return player.State() == MediaState::Paused; }));
}

TEST_F(VlcMediaPlayerTest, ClosedWhilePlayingLeavesNoPicture)
{
    CVlcMediaPlayer player(&panel);
    ASSERT_TRUE(player.Open(clips::LongMp4WithAudio(), true));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    player.Close();
    EXPECT_EQ(player.State(), MediaState::NoMedia);
    clips::WaitUntil([] { return false; }, 300); // pictures still on their way are dropped
    EXPECT_FALSE(panel.HasPicture());
}

TEST_F(VlcMediaPlayerTest, DestroyedRightAfterCommands)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto player = std::make_unique<CVlcMediaPlayer>(&panel);
        int events = 0;
        QObject::connect(player.get(), &CMediaPlayer::TimeChanged, [&](std::int64_t) { ++events; });
        ASSERT_TRUE(player->Open(clips::LongMp4WithAudio(), true));
        ASSERT_TRUE(player->Play());
        if (round > 0)
            clips::WaitUntil([&] { return events > 0; }, 2000 * round);
        player->Stop();
        player->Open(clips::Mp4WithAudio(), false);
        player->Play();
        player->Seek(1000);
        player->SetRate(2.0);
        player.reset(); // waits for the library, which calls back no more
        clips::WaitUntil([] { return false; }, 100);
    }
}

// What the window hears of one recording.
struct Heard {
    int opened = 0, openFailed = 0, readFailed = 0, ended = 0;
    std::vector<std::int64_t> times;
    void Listen(CMediaPlayer& player)
    {
        QObject::connect(&player, &CMediaPlayer::Opened, [this] { ++opened; });
        QObject::connect(&player, &CMediaPlayer::OpenFailed, [this] { ++openFailed; });
        QObject::connect(&player, &CMediaPlayer::ReadFailed, [this] { ++readFailed; });
        QObject::connect(&player, &CMediaPlayer::Ended, [this] { ++ended; });
        QObject::connect(&player, &CMediaPlayer::TimeChanged, [this](std::int64_t ms) { times.push_back(ms); });
    }
};

// A recording without sound moves the window's position as one with sound does: the times
// the player reports go through the recording to its end.
TEST_F(VlcMediaPlayerTest, SoundlessRecordingsTimeGoesToItsEnd)
{
    ASSERT_FALSE(clips::SoundlessMp4().isEmpty());
    CVlcMediaPlayer player(&panel);
    Heard heard;
    heard.Listen(player);
    ASSERT_TRUE(player.Open(clips::SoundlessMp4(), true)); // 6 s
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return !heard.times.empty() && heard.times.back() > 5000; }, 30000))
        << (heard.times.empty() ? -1 : heard.times.back());
    EXPECT_EQ(heard.opened, 1);
    EXPECT_TRUE(std::is_sorted(heard.times.begin(), heard.times.end()));
    EXPECT_TRUE(std::any_of(heard.times.begin(), heard.times.end(), [](std::int64_t t) { return t > 2000 && t < 4000; }));
    EXPECT_NEAR(double(player.Duration()), 6000.0, 200.0);
    EXPECT_TRUE(clips::WaitUntil([&] { return player.State() == MediaState::Paused; }));
    EXPECT_GT(player.Position(), 5500);
    EXPECT_EQ(heard.openFailed + heard.readFailed, 0);
}

// Each kind of recording that cannot be played says so, after a recording that played: the
// player fails to open it (the window then shows its notice and idle views) and nothing of
// the recording before goes on.
TEST_F(VlcMediaPlayerTest, RecordingsThatCannotBePlayedFailToOpen)
{
    QTemporaryDir dir;
    const QByteArray recording = [] {
        QFile file(clips::SoundlessMp4());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const qsizetype mdat = recording.indexOf("mdat");
    const qsizetype moov = recording.indexOf("moov");
    ASSERT_GT(mdat, moov);
    ASSERT_GT(moov, 0);
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
    };
    QByteArray noise(64 * 1024, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.mp4"));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.mp4")).constData(), 0600), 0);
    struct Row {
        const char* kind;
        QString path;
    };
    const Row rows[] = {
        {"empty", write("empty.mp4", {})},
        {"cut short before its first picture", write("header.mp4", recording.left(mdat + 8))},
        {"cut short in its header", write("halfheader.mp4", recording.left(moov + (mdat - moov) / 2))},
        {"not media", write("text.mp4", QByteArray("This is not a recording.\n").repeated(500))},
        {"random bytes", write("noise.mp4", noise)},
        {"missing", dir.filePath("gone.mp4")},
        {"a folder", dir.filePath("folder.mp4")},
        {"a named pipe", dir.filePath("pipe.mp4")},
    };

    CVlcMediaPlayer player(&panel);
    ASSERT_TRUE(player.Open(clips::LongMp4WithAudio(), true));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return panel.HasPicture(); }));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        ASSERT_FALSE(row.path.isEmpty());
        Heard heard;
        heard.Listen(player);
        player.Stop();
        ASSERT_TRUE(player.Open(row.path, true)); // found out on the library's threads
        ASSERT_TRUE(player.Play());
        EXPECT_TRUE(clips::WaitUntil([&] { return heard.openFailed > 0; })) << row.path.toStdString();
        clips::WaitUntil([] { return false; }, 200); // nothing more comes
        EXPECT_EQ(heard.openFailed, 1);
        EXPECT_EQ(heard.opened + heard.readFailed + heard.ended, 0);
        EXPECT_TRUE(heard.times.empty());
        EXPECT_NE(player.State(), MediaState::Playing);
        EXPECT_FALSE(panel.HasPicture()); // not the last picture of the recording before
        player.disconnect();
    }
}

// Paused while it opens, the recording pauses once it plays: a pause asked for is no sign of
// a recording that ended before its first picture.
TEST_F(VlcMediaPlayerTest, PausedWhileOpeningIsNoFailure)
{
    CVlcMediaPlayer player(&panel);
    Heard heard;
    heard.Listen(player);
    ASSERT_TRUE(player.Open(clips::LongMp4WithAudio(), true));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(player.Pause());
    EXPECT_EQ(player.State(), MediaState::Paused);
    EXPECT_TRUE(clips::WaitUntil([&] { return heard.opened == 1; }));
    clips::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(player.State(), MediaState::Paused);
    EXPECT_EQ(heard.openFailed + heard.readFailed + heard.ended, 0);
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(clips::WaitUntil([&] { return player.Position() > 1000; }));
    EXPECT_EQ(heard.openFailed + heard.readFailed + heard.ended, 0);
}

// A pause asked for at any moment of the start holds: also when the library already plays but
// the window has not heard so yet (the UI thread was busy), and when it plays but cannot pause
// yet. The recording ends up paused in the library, not only in what the player says.
TEST_F(VlcMediaPlayerTest, APauseAskedWhileItStartsIsNeverLost)
{
    for (int busyMs : {0, 10, 30, 60, 100, 150, 250, 400}) {
        SCOPED_TRACE(busyMs);
        CVlcMediaPlayer player(&panel);
        Heard heard;
        heard.Listen(player);
        ASSERT_TRUE(player.Open(clips::LongMp4WithAudio(), true));
        ASSERT_TRUE(player.Play());
        QThread::msleep(busyMs); // the library starts meanwhile; its events wait for the UI thread
        ASSERT_TRUE(player.Pause());
        EXPECT_EQ(player.State(), MediaState::Paused);
        EXPECT_TRUE(clips::WaitUntil([&] { return heard.opened == 1; }));
        EXPECT_TRUE(clips::WaitUntil([&] { return player.Engine().GetState() == libvlc_Paused; }))
            << "library state " << player.Engine().GetState();
        const std::int64_t pausedAt = player.Position();
        clips::WaitUntil([] { return false; }, 600);
        EXPECT_EQ(player.State(), MediaState::Paused);
        EXPECT_EQ(player.Engine().GetState(), libvlc_Paused);
        EXPECT_EQ(player.Position(), pausedAt);
        EXPECT_EQ(heard.openFailed + heard.readFailed + heard.ended, 0);
        player.disconnect();
    }
}

// A read error while the recording plays (here the file shrinks under the player, as when the
// card is pulled) is told as such for this recording, never as its end.
TEST_F(VlcMediaPlayerTest, ReadErrorWhilePlayingIsReadFailedNotTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pulled.mp4");
    ASSERT_TRUE(QFile::copy(clips::LargeMp4(true), path)); // more than is read ahead of the pictures
    CVlcMediaPlayer player(&panel);
    Heard heard;
    heard.Listen(player);
    ASSERT_TRUE(player.Open(path, true));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return heard.opened == 1 && panel.HasPicture(); }));
    ASSERT_TRUE(QFile::resize(path, 0));
    EXPECT_TRUE(clips::WaitUntil([&] { return heard.readFailed > 0; }, 20000));
    clips::WaitUntil([] { return false; }, 1000);
    EXPECT_EQ(heard.readFailed, 1);
    EXPECT_EQ(heard.openFailed + heard.ended, 0);
    EXPECT_NE(player.State(), MediaState::Playing);
    EXPECT_FALSE(panel.HasPicture());
}

} // namespace
