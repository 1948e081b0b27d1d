// Both families' players tell a card that does not answer apart from a damaged recording: a
// card that holds what the recording needs next (or is silent, CCardState) is a wait, told as
// the card's wait changes (held, silent, answering), whether the recording was opening or
// playing, never OpenFailed or ReadFailed; a read the card answers with an error still is
// ReadFailed.

#include "../playback/MediaClips.h"

#include "playback/VideoPanel.h"
#include "playback/VlcEngine.h"
#include "player/DirectShowMediaPlayer.h"
#include "player/VlcMediaPlayer.h"

#include "tests/support/CardHoldingAFile.h"
#include "tests/support/FailingFile.h"
#include "tests/support/SilentCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

constexpr int kWait = 30000; // a busy two-core machine opens slowly
// Far into the recording: bytes neither player has read ahead.
constexpr std::int64_t kFarMs = 24000;

// A family's real player and a recording of its kind (30 s, some 10 MB).
struct SilentCardFamily {
    const char* name;
    std::function<std::unique_ptr<CMediaPlayer>(CVideoPanel*)> make;
    std::function<QString()> recording;
};

const SilentCardFamily kSilentCardFamilies[] = {
    {"older", [](CVideoPanel* view) { return std::make_unique<CDirectShowMediaPlayer>(view, true); }, &clips::LargeAvi},
    {"newer", [](CVideoPanel* view) { return std::make_unique<CVlcMediaPlayer>(view); },
     [] { return clips::LargeMp4(true); }},
};

// A family's player on a card of its own (a temporary folder, a card from before the player
// opens anything on it) with a copy of the recording, and what the player told.
struct PlayerOnACard {
    explicit PlayerOnACard(const SilentCardFamily& family)
    {
        const QString recording = family.recording();
        if (recording.isEmpty() || !dir.isValid())
            return;
        CCardState::AddCardFolder(QFile::encodeName(dir.path()).toStdString());
        path = dir.filePath(QFileInfo(recording).fileName());
        if (!QFile::copy(recording, path))
            return;
        panel.resize(320, 240);
        panel.show();
        player = family.make(&panel);
        opened = std::make_unique<QSignalSpy>(player.get(), &CMediaPlayer::Opened);
        openFailed = std::make_unique<QSignalSpy>(player.get(), &CMediaPlayer::OpenFailed);
        readFailed = std::make_unique<QSignalSpy>(player.get(), &CMediaPlayer::ReadFailed);
        waits = std::make_unique<QSignalSpy>(player.get(), &CMediaPlayer::CardWaitChanged);
    }
    ~PlayerOnACard()
    {
        player.reset();
        CCardState::RemoveCardFolder(QFile::encodeName(dir.path()).toStdString());
    }
    bool Made() const { return player != nullptr; }
    // Opens the recording and plays it until its picture moves.
    bool Play()
    {
        return player->Open(path, true) && player->Play()
            && clips::WaitUntil([&] { return opened->count() > 0 && player->Position() > 300; }, kWait);
    }
    // What the player told of the card's wait, in order.
    std::vector<CardWait> Waits() const
    {
        std::vector<CardWait> told;
        for (const QList<QVariant>& wait : *waits)
            told.push_back(wait.first().value<CardWait>());
        return told;
    }
    bool ToldSilent() const
    {
        const std::vector<CardWait> told = Waits();
        return std::find(told.begin(), told.end(), CardWait::Silent) != told.end();
    }
    bool LastTold(CardWait wait) const { return !waits->isEmpty() && waits->last().first().value<CardWait>() == wait; }
    qsizetype Failures() const { return openFailed->count() + readFailed->count(); }

    QTemporaryDir dir; // the card
    QString path;
    CVideoPanel panel;
    std::unique_ptr<CMediaPlayer> player;
    std::unique_ptr<QSignalSpy> opened, openFailed, readFailed, waits;
};

class PlayersCardNotAnswering : public ::testing::TestWithParam<SilentCardFamily> {
protected:
    static void SetUpTestSuite() { CVlcEngine::SetExtraOptions({"--aout=dummy", "--quiet"}); }
    void SetUp() override { qputenv("GST_AUDIOSINK", "fakesink"); }
};

// What the player tells, by how the card answers and when: a card that does not answer is
// waited for and told (held, then silent) and, once it answers, the recording opens or plays
// on; a read error is damage.
TEST_P(PlayersCardNotAnswering, TellsACardThatDoesNotAnswerApartFromDamage)
{
    enum class Card { SilentBeforeTheOpen, SilentWhilePlaying, FailsAReadWhilePlaying };
    struct Case {
        const char* name;
        Card card;
        bool waits; // else ReadFailed
    };
    const Case cases[] = {
        {"silent before the open", Card::SilentBeforeTheOpen, true},
        {"silent while playing", Card::SilentWhilePlaying, true},
        {"a read error while playing", Card::FailsAReadWhilePlaying, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerOnACard card(GetParam());
        ASSERT_TRUE(card.Made()) << "ffmpeg could not make the recording";
        std::optional<SilentCard> silent;
        std::optional<FailingFile> failing;
        if (c.card == Card::SilentBeforeTheOpen) {
            silent.emplace(card.dir.path());
            ASSERT_TRUE(silent->Silent());
            ASSERT_TRUE(card.player->Open(card.path, true));
            card.player->Play();
        } else {
            ASSERT_TRUE(card.Play());
            if (c.card == Card::SilentWhilePlaying) {
                silent.emplace(card.dir.path());
                ASSERT_TRUE(silent->Silent());
            } else {
                failing.emplace(card.path);
            }
            // A jump far ahead: what is read there comes from the card.
            card.player->Seek(kFarMs);
        }
        EXPECT_TRUE(clips::WaitUntil([&] { return card.Failures() > 0 || card.ToldSilent(); }, kWait));
        if (c.waits) {
            EXPECT_EQ(card.Waits(), (std::vector<CardWait> {CardWait::Held, CardWait::Silent}));
            EXPECT_EQ(card.Failures(), 0);
            ASSERT_TRUE(silent->Answer());
            EXPECT_TRUE(clips::WaitUntil([&] { return card.LastTold(CardWait::Answering); }, kWait));
            if (c.card == Card::SilentBeforeTheOpen)
                EXPECT_TRUE(clips::WaitUntil([&] { return card.opened->count() == 1; }, kWait));
            EXPECT_TRUE(clips::WaitUntil([&] { return card.player->Position() > (c.card == Card::SilentBeforeTheOpen ? 300 : kFarMs + 300); }, kWait));
        } else {
            clips::WaitUntil([] { return false; }, 300); // nothing else follows
            EXPECT_EQ(card.readFailed->count(), 1);
            EXPECT_FALSE(card.ToldSilent());
        }
        EXPECT_EQ(card.openFailed->count(), 0);
        card.player->Close();
    }
}

// The card holds the reads of the playing recording: the player tells the wait in order; once
// the recording is closed, nothing more of it is told, however long the card holds the read.
TEST_P(PlayersCardNotAnswering, TellsTheCardsWaitInOrderAndNothingOnceClosed)
{
    PlayerOnACard card(GetParam());
    ASSERT_TRUE(card.Made()) << "ffmpeg could not make the recording";
    ASSERT_TRUE(card.Play());
    EXPECT_TRUE(card.Waits().empty()) << "a card that answers holds nothing";
    {
        CardHoldingAFile holding(card.path);
        card.player->Seek(kFarMs);
        EXPECT_TRUE(clips::WaitUntil([&] { return card.ToldSilent(); }, kWait));
        EXPECT_EQ(card.Waits(), (std::vector<CardWait> {CardWait::Held, CardWait::Silent}));
        card.player->Close();
        const std::size_t told = card.Waits().size();
        holding.StopHolding();
        clips::WaitUntil([] { return false; }, 500);
        EXPECT_EQ(card.Waits().size(), told);
    }
    EXPECT_EQ(card.Failures(), 0);
}

// The card stops answering under the playing recording: held as the pair holds it, the
// picture stands still, and so does the time of the picture shown.
TEST_P(PlayersCardNotAnswering, TheTimeOfThePictureShownStandsStillWithThePicture)
{
    PlayerOnACard card(GetParam());
    ASSERT_TRUE(card.Made()) << "ffmpeg could not make the recording";
    ASSERT_TRUE(card.Play());
    CardHoldingAFile holding(card.path);
    // Held, and silent at once when the card stopped while much was read ahead.
    ASSERT_TRUE(clips::WaitUntil([&] { return !card.Waits().empty(); }, kWait));
    EXPECT_EQ(card.Waits().front(), CardWait::Held);
    card.player->Pause();
    const auto picture = [&] { return card.panel.FrameSink()->CurrentFrame().image; };
    QImage before = picture();
    ASSERT_TRUE(clips::WaitUntil([&] {
        clips::WaitUntil([] { return false; }, 700);
        const QImage now = picture();
        const bool still = !now.isNull() && now == before;
        before = now;
        return still;
    }, kWait)) << "the picture never stood still";
    const std::int64_t shown = card.player->ShownTime();
    clips::WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(card.player->ShownTime(), shown);
    card.player->Close();
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, PlayersCardNotAnswering, ::testing::ValuesIn(kSilentCardFamilies),
                         [](const ::testing::TestParamInfo<SilentCardFamily>& info) { return std::string(info.param.name); });

} // namespace
