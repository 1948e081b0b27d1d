// A recording opened to be shown from a position (a pair opened again where it stood once the
// card answers) shows nothing before that position: the engines of both families open at their
// start first, and that picture must not reach the view on its way to the one asked for.

#include "../playback/MediaClips.h"
#include "PicturesShown.h"

#include "player/DirectShowMediaPlayer.h"
#include "player/VlcMediaPlayer.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "platform/CardFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kOpenWait = 30000; // a busy two-core machine opens slowly

// A slow card: every read of the recordings the players make waits a while first, so that the
// engine's move to where it opens comes late (as on an SD card in a slow reader).
class SlowReads {
public:
    SlowReads() { CCardFile::SetReadCall(&Read); }
    ~SlowReads() { CCardFile::SetReadCall(nullptr); }
    SlowReads(const SlowReads&) = delete;
    SlowReads& operator=(const SlowReads&) = delete;

private:
    static ssize_t Read(int fd, void* buffer, std::size_t length, off_t offset)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        return ::pread(fd, buffer, length, offset);
    }
};

struct Family {
    const char* name;
    const char* extension;
    std::function<std::unique_ptr<CMediaPlayer>(CVideoPanel*)> makePlayer;
};

const Family kFamilies[] = {
    {"older", "avi",
     [](CVideoPanel* panel) -> std::unique_ptr<CMediaPlayer> { return std::make_unique<CDirectShowMediaPlayer>(panel, true); }},
    {"newer", "mp4",
     [](CVideoPanel* panel) -> std::unique_ptr<CMediaPlayer> { return std::make_unique<CVlcMediaPlayer>(panel); }},
};

class OpenFrom : public ::testing::TestWithParam<Family> {
protected:
    static void SetUpTestSuite()
    {
        qputenv("GST_AUDIOSINK", "fakesink");
        CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
    }
    void SetUp() override
    {
        recording = clips::Counted(GetParam().extension); // 30 pictures a second, each numbered
        ASSERT_FALSE(recording.isEmpty()) << "ffmpeg could not make the clip";
        panel.resize(320, 240);
        panel.show();
    }

    // Every picture shown is the one at fromSeconds or later (the accurate jump may land a
    // picture or two short).
    static void ExpectNoneBefore(PicturesShown& shown, int fromSeconds)
    {
        const std::vector<QImage> pictures = shown.Pictures();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const std::optional<int> number = clips::CountedPictureNumber(pictures[i]);
            ASSERT_TRUE(number.has_value());
            EXPECT_GE(*number, fromSeconds * 30 - 2) << "picture " << i << " shown is from before the position";
        }
    }

    QString recording;
    CVideoPanel panel;
};

// The pair's players are asked to play as soon as the recordings are handed over, as the window
// does. Stopped as it starts and opened again where it stood, the player shows nothing before
// that position from the moment it is asked: neither the recording's start as it opens, nor
// what the pipeline let go still had on its way to the view as it stopped.
TEST_P(OpenFrom, NoPictureBeforeThePositionReachesTheView)
{
    std::unique_ptr<CMediaPlayer> player = GetParam().makePlayer(&panel);
    {
        PicturesShown shown(panel);
        ASSERT_TRUE(player->Open(recording, true));
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(clips::WaitUntil([&] { return shown.Count() > 0; }, kOpenWait));
    }
    player->Stop();

    // Opened again where it stood, its last picture still on the view.
    ASSERT_TRUE(player->OpenFrom(recording, true, 6000));
    PicturesShown shown(panel);
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return shown.Count() >= 10; }, kOpenWait));
    ExpectNoneBefore(shown, 6);
    EXPECT_TRUE(clips::WaitUntil([&] { return player->Position() >= 6000; }, kOpenWait)) << player->Position();
}

// On a slow card the engine moves to where it opens seconds after it read the recording's
// start: nothing of that start reaches the view meanwhile, whatever it decoded of it.
TEST_P(OpenFrom, NoEarlierPictureReachesTheViewFromASlowCard)
{
    std::unique_ptr<CMediaPlayer> player = GetParam().makePlayer(&panel);
    const SlowReads slowCard;
    PicturesShown shown(panel);
    ASSERT_TRUE(player->OpenFrom(recording, true, 20000));
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return shown.Count() >= 10; }, kOpenWait));
    player->Stop();
    ExpectNoneBefore(shown, 20);
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, OpenFrom, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace
