// A recording opened to be shown from a position (a pair opened again where it stood once the
// card answers) shows nothing before that position: the engines of both families open at their
// start first, and that picture must not reach the view on its way to the one asked for.

#include "../playback/MediaClips.h"
#include "PicturesShown.h"

#include "player/DirectShowMediaPlayer.h"
#include "player/VlcMediaPlayer.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"

#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kOpenWait = 30000; // a busy two-core machine opens slowly

struct Family {
    const char* name;
    std::function<QString()> recording; // 12 s, 30 pictures a second
    std::function<std::unique_ptr<CMediaPlayer>(CVideoPanel*)> makePlayer;
};

const Family kFamilies[] = {
    {"older", &clips::LongAviWithAudio,
     [](CVideoPanel* panel) -> std::unique_ptr<CMediaPlayer> { return std::make_unique<CDirectShowMediaPlayer>(panel, true); }},
    {"newer", &clips::LongMp4WithAudio,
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
        ASSERT_FALSE(GetParam().recording().isEmpty()) << "ffmpeg could not make the clips";
        panel.resize(320, 240);
        panel.show();
    }

    CVideoPanel panel;
};

// The pair's players are asked to play as soon as the recordings are handed over, as the window
// does; the recording's first picture is what an open from its start shows first.
TEST_P(OpenFrom, NoPictureBeforeThePositionReachesTheView)
{
    const Family& family = GetParam();
    std::unique_ptr<CMediaPlayer> player = family.makePlayer(&panel);
    QImage first;
    {
        PicturesShown shown(panel);
        ASSERT_TRUE(player->Open(family.recording(), true));
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(clips::WaitUntil([&] { return shown.Count() > 0; }, kOpenWait));
        first = shown.Pictures().front();
        ASSERT_FALSE(first.isNull());
    }
    player->Stop();

    // Opened again where it stood, its last picture still on the view.
    PicturesShown shown(panel);
    ASSERT_TRUE(player->OpenFrom(family.recording(), true, 6000));
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(clips::WaitUntil([&] { return shown.Count() >= 10; }, kOpenWait));
    const std::vector<QImage> pictures = shown.Pictures();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_FALSE(pictures[i] == first) << "picture " << i << " shown is the recording's first";
    EXPECT_TRUE(clips::WaitUntil([&] { return player->Position() >= 6000; }, kOpenWait)) << player->Position();
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, OpenFrom, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace
