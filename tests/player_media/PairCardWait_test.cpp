// The pair on the real players of both families, on local recordings: footage that does not
// move plays through without a word of the card, and a card that holds the reads, then answers,
// makes both views stand and go on from the pictures they showed, in step; an opening the card
// keeps past its limit waits as long, and plays by itself once the card answers.

#include "../playback/MediaClips.h"
#include "PicturesShown.h"

#include "player/DirectShowMediaPlayer.h"
#include "player/PairPlayback.h"
#include "player/VlcMediaPlayer.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"

#include "tests/support/CardHoldingAFile.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kPlayWait = 60000; // a busy two-core machine plays slowly

struct PairFamily {
    const char* name;
    const char* extension;
    const EngineTiming* timing;
    std::function<std::unique_ptr<CMediaPlayer>(CVideoPanel*, bool withAudio)> makePlayer;
};

const PairFamily kOlder {"older", "avi", &EngineTiming::kPolled,
                     [](CVideoPanel* panel, bool withAudio) -> std::unique_ptr<CMediaPlayer> {
                         return std::make_unique<CDirectShowMediaPlayer>(panel, withAudio);
                     }};
const PairFamily kNewer {"newer", "mp4", &EngineTiming::kTimeEvents,
                     [](CVideoPanel* panel, bool) -> std::unique_ptr<CMediaPlayer> {
                         return std::make_unique<CVlcMediaPlayer>(panel);
                     }};

// A pair of real players on two views, as the window holds them.
class RealPair {
public:
    explicit RealPair(const PairFamily& family) : playback(*family.timing)
    {
        for (CVideoPanel* view : {&front, &rear}) {
            view->resize(320, 240);
            view->show();
        }
        playback.SetPlayers(family.makePlayer(&front, true), family.makePlayer(&rear, false));
        playback.SetRecordingLookup([](const QString& path) { return QFile::exists(path); });
        QObject::connect(&playback, &PairPlayback::positionChanged, [this](std::int64_t ms, std::int64_t) {
            positions.push_back(ms);
        });
    }
    ~RealPair() { playback.Release(); }

    CVideoPanel front;
    CVideoPanel rear;
    PairPlayback playback;
    std::vector<std::int64_t> positions; // as the position bar was told
    QSignalSpy failed {&playback, &PairPlayback::failed};
    QSignalSpy silent {&playback, &PairPlayback::cardSilent};
    QSignalSpy ended {&playback, &PairPlayback::ended};
};

void UseSilentOutputs()
{
    qputenv("GST_AUDIOSINK", "fakesink");
    CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"});
}

// --- Footage that does not move ---------------------------------------------------------

struct FootageCase {
    const PairFamily* family;
    clips::Footage footage;
    const char* name;
    // The furthest the position bar gets: a busy machine may leave out some of the last pictures
    // of footage that moves; of one picture a second, the last shows for its whole second.
    std::int64_t reachesMs;
    // The second of the recording's last picture, to be on the view at the end, when it differs
    // from the one before (ffmpeg, which decodes the pictures to compare with, finds one in an
    // MP4 by its time, in an AVI only roughly).
    int lastPictureSecond = -1;
};

// The picture a view shows as top-down BGR rows of the given size, to compare with ffmpeg's.
QByteArray BgrRows(const QImage& image, const QSize& size)
{
    const QImage rows = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_BGR888);
    QByteArray bytes;
    for (int y = 0; y < rows.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(rows.constScanLine(y)), rows.width() * 3);
    return bytes;
}

class FootageThatDoesNotMove : public ::testing::TestWithParam<FootageCase> {
protected:
    static void SetUpTestSuite() { UseSilentOutputs(); }
};

// A parked car at night, a covered lens, a rear camera that records black, one picture a
// second: the pair plays it to its end with its time, and never takes it for a card that waits.
// Half a minute of one picture a second without sound is more than the library's decoder takes
// ahead of its time: its last picture, and the second it stands for, are shown all the same.
TEST_P(FootageThatDoesNotMove, PlaysToItsEndWithItsTimeAndNoWordOfTheCard)
{
    const FootageCase& c = GetParam();
    const QString clip = clips::StillFootage(c.footage, c.family->extension);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg could not make the clip";
    QTemporaryDir dir;
    const QString path = dir.filePath(QString("alwa_20250301_081500_F.") + c.family->extension);
    ASSERT_TRUE(QFile::copy(clip, path));

    RealPair pair(*c.family);
    QImage shownAtTheEnd;
    QObject::connect(&pair.playback, &PairPlayback::ended,
                     [&] { shownAtTheEnd = pair.front.FrameSink()->CurrentFrame().image; });
    ASSERT_TRUE(pair.playback.Open(path, true));
    ASSERT_TRUE(clips::WaitUntil([&] { return pair.ended.count() > 0 || pair.failed.count() > 0; },
                                 kPlayWait + 30000));
    EXPECT_EQ(pair.failed.count(), 0);
    EXPECT_EQ(pair.silent.count(), 0);
    EXPECT_EQ(pair.ended.count(), 1);
    // The position went with the pictures to the end, never back.
    ASSERT_FALSE(pair.positions.empty());
    EXPECT_TRUE(std::is_sorted(pair.positions.begin(), pair.positions.end()));
    EXPECT_GE(pair.positions.back(), c.reachesMs);
    if (c.lastPictureSecond < 0)
        return;
    // The end came with the last picture on the view, not the one before it.
    const QSize size(320, 240);
    const QByteArray shown = BgrRows(shownAtTheEnd, size);
    const double toLast = clips::Psnr(shown, clips::DecodeFrameBgr(clip, c.lastPictureSecond, size.width(), size.height()));
    const double toTheOneBefore =
        clips::Psnr(shown, clips::DecodeFrameBgr(clip, c.lastPictureSecond - 1, size.width(), size.height()));
    EXPECT_GT(toLast, toTheOneBefore);
}

const FootageCase kFootage[] = {
    {&kOlder, clips::Footage::Still, "older_still", 5500},
    {&kOlder, clips::Footage::BlackAfterMoving, "older_black_after_moving", 5500},
    {&kOlder, clips::Footage::ChangedCorner, "older_changed_corner", 5500},
    {&kOlder, clips::Footage::OneASecond, "older_one_a_second", 6500},
    {&kOlder, clips::Footage::OneASecondHalfAMinute, "older_one_a_second_half_a_minute", 29000},
    {&kNewer, clips::Footage::Still, "newer_still", 5500},
    {&kNewer, clips::Footage::BlackAfterMoving, "newer_black_after_moving", 5500},
    {&kNewer, clips::Footage::ChangedCorner, "newer_changed_corner", 5500},
    {&kNewer, clips::Footage::OneASecond, "newer_one_a_second", 6500, 6},
    {&kNewer, clips::Footage::OneASecondHalfAMinute, "newer_one_a_second_half_a_minute", 29000, 29},
};
INSTANTIATE_TEST_SUITE_P(BothFamilies, FootageThatDoesNotMove, ::testing::ValuesIn(kFootage),
                         [](const ::testing::TestParamInfo<FootageCase>& info) { return std::string(info.param.name); });

// --- A card that holds the reads, then answers --------------------------------------------

// A family's real pair, and whether the user pauses while the card holds it.
struct WaitCase {
    const PairFamily* family;
    bool pausedDuringTheWait;
    const char* name;
};

class RealPairWait : public ::testing::TestWithParam<WaitCase> {
protected:
    static void SetUpTestSuite() { UseSilentOutputs(); }
};

class PairStall : public RealPairWait {};

std::optional<int> NumberOn(const CVideoPanel& view)
{
    return clips::CountedPictureNumber(view.FrameSink()->CurrentFrame().image);
}

// The numbers of the pictures a view showed, in order.
std::vector<int> Numbers(PicturesShown& shown)
{
    std::vector<int> numbers;
    for (const QImage& picture : shown.Pictures())
        if (const std::optional<int> number = clips::CountedPictureNumber(picture))
            numbers.push_back(*number);
    return numbers;
}

// The counted clip as a pair's front and rear recordings, in a folder of their own.
struct CountedPairFiles {
    explicit CountedPairFiles(const PairFamily& family)
        : front(dir.filePath(QString("alwa_20250301_081500_F.") + family.extension)),
          rear(dir.filePath(QString("alwa_20250301_081500_R.") + family.extension))
    {
        const QString clip = clips::Counted(family.extension);
        made = !clip.isEmpty() && QFile::copy(clip, front) && QFile::copy(clip, rear);
    }
    bool Made() const { return made; }

    QTemporaryDir dir;
    const QString front;
    const QString rear;
    bool made = false;
};

// The card holds the front recording's reads (the rear one's come from elsewhere and could
// run on), then answers. Nothing earlier is shown, and the views go on in step; a pause of the
// user's during the wait holds.
TEST_P(PairStall, BothViewsGoOnFromTheirPicturesInStep)
{
    const WaitCase& c = GetParam();
    CountedPairFiles files(*c.family);
    ASSERT_TRUE(files.Made()) << "ffmpeg could not make the clip";
    const QString& frontPath = files.front;

    RealPair pair(*c.family);
    ASSERT_TRUE(pair.playback.Open(frontPath, true));
    ASSERT_TRUE(clips::WaitUntil([&] { return NumberOn(pair.front).value_or(0) > 45 && NumberOn(pair.rear).value_or(0) > 45; },
                                 kPlayWait));
    const int apartBefore = std::abs(*NumberOn(pair.front) - *NumberOn(pair.rear));

    PicturesShown frontShown(pair.front);
    PicturesShown rearShown(pair.rear);
    std::size_t frontAt = 0, rearAt = 0; // the pictures each view had shown when the card answered
    {
        CardHoldingAFile card(frontPath);
        ASSERT_TRUE(clips::WaitUntil([&] { return pair.playback.WaitsForCard(); }, kPlayWait));
        if (c.pausedDuringTheWait)
            pair.playback.SetPlaying(false);
        // Held well past a picture's worth, short of the card's no-answer limit.
        clips::WaitUntil([] { return false; }, 1500);
        EXPECT_TRUE(pair.playback.WaitsForCard());
        frontAt = Numbers(frontShown).size();
        rearAt = Numbers(rearShown).size();
        card.Answer();
        ASSERT_TRUE(clips::WaitUntil([&] { return !pair.playback.WaitsForCard(); }, kPlayWait));
    }
    EXPECT_EQ(pair.failed.count(), 0);
    ASSERT_GT(frontAt, 0u);
    const int frontStood = Numbers(frontShown)[frontAt - 1];
    if (c.pausedDuringTheWait) {
        clips::WaitUntil([] { return false; }, 1000); // what the card answered reaches the views
        // The user's pause holds: the picture stands where it stood.
        EXPECT_EQ(NumberOn(pair.front).value_or(0), frontStood);
        pair.playback.SetPlaying(true);
    }
    ASSERT_TRUE(clips::WaitUntil([&] { return NumberOn(pair.front).value_or(0) > frontStood + 60; }, kPlayWait));

    for (PicturesShown* shown : {&frontShown, &rearShown}) {
        SCOPED_TRACE(shown == &frontShown ? "front" : "rear");
        const std::vector<int> numbers = Numbers(*shown);
        const std::size_t at = shown == &frontShown ? frontAt : rearAt;
        ASSERT_GT(at, 0u);
        ASSERT_GT(numbers.size(), at);
        // None may go back. Across the stall the view goes on from the picture that stood:
        // nothing left out for the card, no more than the view left out as it played before the
        // stall (a busy machine decodes some pictures too late to show, stall or not), and
        // never more than a picture or two where it played every picture.
        int playedStep = 1; // the largest step between pictures shown before the stall
        for (std::size_t i = 1; i < numbers.size(); ++i) {
            EXPECT_GE(numbers[i], numbers[i - 1]) << "picture " << i << " is an earlier one";
            if (i < at)
                playedStep = std::max(playedStep, numbers[i] - numbers[i - 1]);
        }
        const auto next = std::find_if(numbers.begin() + std::ptrdiff_t(at), numbers.end(),
                                       [&](int number) { return number != numbers[at - 1]; });
        ASSERT_NE(next, numbers.end());
        EXPECT_LE(*next - numbers[at - 1], std::max(3, playedStep))
            << "skipped after the stall, from picture " << numbers[at - 1] << "; before it, steps of up to " << playedStep;
    }
    const int apartAfter = std::abs(*NumberOn(pair.front) - *NumberOn(pair.rear));
    // Measured 60 pictures on: a busy machine lets two engines drift a few pictures as they play.
    EXPECT_LE(apartAfter, std::max(apartBefore, 3) + 6) << "apart by " << apartBefore << " before the stall";
}

const WaitCase kStalls[] = {
    {&kOlder, false, "older_playing"},
    {&kOlder, true, "older_paused"},
    {&kNewer, false, "newer_playing"},
    {&kNewer, true, "newer_paused"},
};
INSTANTIATE_TEST_SUITE_P(BothFamilies, PairStall, ::testing::ValuesIn(kStalls),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// --- An opening the card keeps past its limit -----------------------------------------------

class OpeningOnAHeldCard : public RealPairWait {};

// The card keeps the front recording's opening past its no-answer limit: the pair waits, says
// so, and nothing gives up on it; once the card answers the pair opens and plays by itself,
// both views from their first pictures, or stays paused when the user paused meanwhile.
TEST_P(OpeningOnAHeldCard, ThePairWaitsSaysSoAndPlaysByItselfOnceTheCardAnswers)
{
    const WaitCase& c = GetParam();
    CountedPairFiles files(*c.family);
    ASSERT_TRUE(files.Made()) << "ffmpeg could not make the clip";
    const QString& frontPath = files.front;

    RealPair pair(*c.family);
    {
        CardHoldingAFile card(frontPath);
        ASSERT_TRUE(pair.playback.Open(frontPath, true));
        ASSERT_TRUE(clips::WaitUntil([&] { return pair.playback.Stance() == CardStance::HoldsSilent; }, kPlayWait));
        ASSERT_FALSE(pair.silent.isEmpty());
        EXPECT_TRUE(pair.silent.last().first().toBool());
        EXPECT_TRUE(pair.playback.IsOpening());
        EXPECT_EQ(pair.failed.count(), 0);
        if (c.pausedDuringTheWait)
            pair.playback.SetPlaying(false);
        card.Answer();
        ASSERT_TRUE(clips::WaitUntil([&] { return !pair.playback.WaitsForCard() && !pair.playback.IsOpening(); },
                                     kPlayWait));
    }
    EXPECT_FALSE(pair.silent.last().first().toBool()) << "the notice went";
    EXPECT_EQ(pair.failed.count(), 0);
    if (c.pausedDuringTheWait) {
        // The user's pause holds: whatever the front view shows stands (the newer library may
        // keep its first picture back until it plays).
        clips::WaitUntil([] { return false; }, 1000); // what the card answered reaches the views
        const std::optional<int> stood = NumberOn(pair.front);
        clips::WaitUntil([] { return false; }, 1000);
        EXPECT_EQ(NumberOn(pair.front), stood) << "the user's pause holds";
        EXPECT_EQ(pair.playback.StateAsAsked(), MediaState::Paused);
        pair.playback.SetPlaying(true);
    }
    ASSERT_TRUE(clips::WaitUntil([&] { return NumberOn(pair.front).value_or(0) > 30 && NumberOn(pair.rear).value_or(0) > 30; },
                                 kPlayWait))
        << "front at picture " << NumberOn(pair.front).value_or(-1) << ", rear at " << NumberOn(pair.rear).value_or(-1);
}

const WaitCase kOpenings[] = {
    {&kOlder, false, "older"},
    {&kOlder, true, "older_paused"},
    {&kNewer, false, "newer"},
    {&kNewer, true, "newer_paused"},
};
INSTANTIATE_TEST_SUITE_P(BothFamilies, OpeningOnAHeldCard, ::testing::ValuesIn(kOpenings),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

} // namespace
