// The older family's player opens a recording on a thread of its own: Open returns at once,
// what the window asks meanwhile is applied once the recording is in, a recording that cannot
// be opened says so afterwards, and a recording replaced or closed before it was in never
// plays.

#include "../playback/MediaClips.h"

#include "player/DirectShowMediaPlayer.h"
#include "playback/BasicAudio.h"
#include "playback/VideoPanel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kOpenWait = 30000; // a busy two-core machine opens slowly

class OpeningPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("GST_AUDIOSINK", "fakesink");
        ASSERT_FALSE(clips::LongAviWithAudio().isEmpty()) << "ffmpeg could not make the clips";
        panel.resize(320, 240);
        panel.show();
        player = std::make_unique<CDirectShowMediaPlayer>(&panel, true);
        opened = std::make_unique<QSignalSpy>(player.get(), &CMediaPlayer::Opened);
        failed = std::make_unique<QSignalSpy>(player.get(), &CMediaPlayer::OpenFailed);
    }

    // Waits for one of the two answers to an Open.
    bool WaitForAnswer()
    {
        return clips::WaitUntil([&] { return opened->count() + failed->count() > 0; }, kOpenWait);
    }
    long EngineVolume() const
    {
        long volume = 1;
        player->Engine().BasicAudio()->get_Volume(&volume);
        return volume;
    }

    CVideoPanel panel;
    std::unique_ptr<CDirectShowMediaPlayer> player;
    std::unique_ptr<QSignalSpy> opened;
    std::unique_ptr<QSignalSpy> failed;
};

} // namespace

TEST_F(OpeningPlayer, WhatIsAskedWhileOpeningIsAppliedOnceTheRecordingIsIn)
{
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    // Answered at once as an open recording would be, its length not known yet.
    EXPECT_EQ(player->State(), MediaState::Stopped);
    EXPECT_EQ(player->Duration(), -1);
    EXPECT_FALSE(player->Pause()); // nothing plays yet
    EXPECT_TRUE(player->Play());
    EXPECT_EQ(player->State(), MediaState::Playing);
    EXPECT_TRUE(player->Seek(4000));
    EXPECT_EQ(player->Position(), 4000);
    EXPECT_TRUE(player->SetRate(2.0));
    EXPECT_FALSE(player->SetRate(0.0));
    EXPECT_TRUE(player->SetVolume(50));
    EXPECT_TRUE(player->Pause());
    EXPECT_EQ(player->State(), MediaState::Paused);
    EXPECT_TRUE(player->NativeVideoSize().isEmpty());

    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(opened->count(), 1);
    EXPECT_EQ(failed->count(), 0);
    EXPECT_EQ(player->Engine().GetState(), PLAYER_PAUSED);
    EXPECT_EQ(player->State(), MediaState::Paused);
    EXPECT_NEAR(player->Duration(), 12000, 200);
    EXPECT_NEAR(player->Position(), 4000, 500);
    EXPECT_EQ(EngineVolume(), CDirectShowMediaPlayer::VolumeForLevel(50));
    EXPECT_EQ(player->NativeVideoSize(), QSize(320, 240));

    // Played at the rate asked for.
    ASSERT_TRUE(player->Play());
    const std::int64_t from = player->Position();
    QElapsedTimer clock;
    clock.start();
    clips::WaitUntil([] { return false; }, 1500);
    const double played = double(player->Position() - from) / clock.elapsed();
    EXPECT_GT(played, 1.4) << "media ms per wall ms";
}

TEST_F(OpeningPlayer, ARecordingThatCannotBeOpenedSaysSoAfterwards)
{
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"not media", clips::NotMedia()},
        {"missing", clips::Folder() + QStringLiteral("/no-such-recording.avi")},
        {"a folder", clips::Folder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened->clear();
        failed->clear();
        ASSERT_TRUE(player->Open(c.path, true));
        EXPECT_TRUE(player->Play());
        ASSERT_TRUE(WaitForAnswer());
        EXPECT_EQ(failed->count(), 1);
        EXPECT_EQ(opened->count(), 0);
        EXPECT_NE(player->State(), MediaState::Playing);
        EXPECT_EQ(player->Duration(), -1);
    }
    // The player opens the next good recording all the same.
    opened->clear();
    failed->clear();
    ASSERT_TRUE(player->Open(clips::AviWithAudio(), true));
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(opened->count(), 1);
}

TEST_F(OpeningPlayer, OnlyTheLastRecordingHandedOverOpensAndAClosedOneStaysClosed)
{
    // Three in a row, as a held PageDown hands them over: the first is on its way, the second
    // is replaced by the third before it started.
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    player->Play();
    ASSERT_TRUE(player->Open(clips::AviWithoutAudio(), true));
    ASSERT_TRUE(player->Open(clips::AviWithAudio(), true));
    EXPECT_EQ(player->State(), MediaState::Stopped); // the last one was not asked to play
    ASSERT_TRUE(WaitForAnswer());
    clips::WaitUntil([] { return false; }, 300); // nothing more comes
    EXPECT_EQ(opened->count(), 1);
    EXPECT_NEAR(player->Duration(), 3000, 200);
    EXPECT_EQ(player->State(), MediaState::Stopped);

    // Closed while it opens: never plays, and says nothing.
    opened->clear();
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    player->Play();
    player->Close();
    EXPECT_EQ(player->State(), MediaState::Stopped);
    EXPECT_FALSE(player->Play());
    clips::WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(opened->count(), 0);
    EXPECT_EQ(player->State(), MediaState::Stopped);
    EXPECT_EQ(player->Duration(), -1);
}

TEST_F(OpeningPlayer, APlayerGoneWhileItOpensLeavesNothingBehind)
{
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    player->Play();
    opened.reset();
    failed.reset();
    player.reset(); // waits for its opening thread; nothing reaches a player that is gone
    clips::WaitUntil([] { return false; }, 200);
}

TEST_F(OpeningPlayer, AJumpRunsOnThePlayersThreadAndWhatIsAskedMeanwhileFollowsIt)
{
    ASSERT_TRUE(player->Open(clips::LongAviWithAudio(), true));
    ASSERT_TRUE(WaitForAnswer());
    ASSERT_EQ(opened->count(), 1);
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return player->Position() > 300; }));

    // The jump waits for the thread that reads the file, not here: the player answers at once
    // as one at the new position, with its length and picture.
    EXPECT_TRUE(player->Seek(6000));
    EXPECT_EQ(player->Position(), 6000);
    EXPECT_EQ(player->State(), MediaState::Playing);
    EXPECT_NEAR(player->Duration(), 12000, 200);
    EXPECT_EQ(player->NativeVideoSize(), QSize(320, 240));
    // A second jump and a pause asked meanwhile follow the first.
    EXPECT_TRUE(player->Seek(2000));
    EXPECT_TRUE(player->Pause());
    EXPECT_EQ(player->State(), MediaState::Paused);
    ASSERT_TRUE(clips::WaitUntil([&] { return player->Engine().GetState() == PLAYER_PAUSED; }));
    EXPECT_NEAR(player->Position(), 2000, 500);
    EXPECT_EQ(player->State(), MediaState::Paused);

    // Closed during a jump: nothing of the recording stays open.
    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(player->Seek(8000));
    player->Close();
    EXPECT_TRUE(clips::WaitUntil([&] { return player->Engine().GetState() == PLAYER_STOPPED && player->Duration() < 0; }));
    EXPECT_EQ(opened->count(), 1);
    EXPECT_EQ(failed->count(), 0);
}
