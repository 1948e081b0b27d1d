// The newer family's player behind the window's interface, on the media library: stopping
// and changing the recording run off the UI thread, yet the player answers right after each
// call as the window expects, and nothing of a halted recording reaches it afterwards.

#include "../playback/MediaClips.h"

#include "player/VlcMediaPlayer.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

} // namespace
