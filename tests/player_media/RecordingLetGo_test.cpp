// A recording let go while it plays (the next handed over, as PageDown does) shows nothing more
// in its view, with the real players of both families: neither what its engine still had on its
// way to the view as it stopped, nor anything after; the view keeps its last picture until the
// next recording's first.

#include "../playback/MediaClips.h"
#include "PicturesShown.h"

#include "player/DirectShowMediaPlayer.h"
#include "player/VlcMediaPlayer.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace {

struct LetGoFamily {
    const char* name;
    const char* extension;
    std::function<std::unique_ptr<CMediaPlayer>(CVideoPanel*)> makePlayer;
};

const LetGoFamily kLetGoFamilies[] = {
    {"older", "avi",
     [](CVideoPanel* panel) -> std::unique_ptr<CMediaPlayer> { return std::make_unique<CDirectShowMediaPlayer>(panel, true); }},
    {"newer", "mp4",
     [](CVideoPanel* panel) -> std::unique_ptr<CMediaPlayer> { return std::make_unique<CVlcMediaPlayer>(panel); }},
};

class RecordingLetGo : public ::testing::TestWithParam<LetGoFamily> {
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
    std::optional<int> NumberShown() const { return clips::CountedPictureNumber(panel.FrameSink()->CurrentFrame().image); }

    QString recording;
    CVideoPanel panel;
};

// The recording let go has played past its fifth second; the next one, the same file from its
// start, has shown ten pictures, however many a busy machine skipped, long before its fourth.
// Let go by the player (another handed over) or by the pair's halt just before.
TEST_P(RecordingLetGo, NoPictureOfItReachesTheViewOnceTheNextIsHandedOver)
{
    constexpr int kLetGoFrom = 150;
    constexpr int kNextBefore = 120;
    for (const bool byThePairsHalt : {false, true}) {
        SCOPED_TRACE(byThePairsHalt ? "the pair's halt" : "the next handed over");
        std::unique_ptr<CMediaPlayer> player = GetParam().makePlayer(&panel);
        std::optional<std::stop_source> pairHalt(std::in_place);
        ASSERT_TRUE(player->Open(recording, true, pairHalt->get_token()));
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(clips::WaitUntil([&] { return NumberShown().value_or(0) >= kLetGoFrom; }, clips::kOpenWait));
        if (byThePairsHalt)
            pairHalt->request_stop();
        pairHalt.emplace();
        ASSERT_TRUE(player->Open(recording, true, pairHalt->get_token()));
        PicturesShown shown(panel);
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(clips::WaitUntil([&] { return shown.Count() >= 10; }, clips::kOpenWait));
        for (const QImage& picture : shown.Pictures()) {
            const std::optional<int> number = clips::CountedPictureNumber(picture);
            ASSERT_TRUE(number.has_value());
            EXPECT_LT(*number, kNextBefore) << "a picture of the recording let go was shown";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, RecordingLetGo, ::testing::ValuesIn(kLetGoFamilies),
                         [](const ::testing::TestParamInfo<LetGoFamily>& info) { return std::string(info.param.name); });

} // namespace
