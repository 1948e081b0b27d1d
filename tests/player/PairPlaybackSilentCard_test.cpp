// A pair on a card known to hold its calls (CCardState) takes no route of its own: it is handed
// to the players as any pair (the window is told the pair it chose, as ever), whose read-ahead
// waits for the card and tells the pair so; past the no-answer limit the pair says so, and it
// plays by itself once the card answers. A pair elsewhere plays as ever.

#include "FakeMediaPlayer.h"
#include "player/PairPlayback.h"

#include "tests/support/SilentCard.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class PairPlaybackOnASilentCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_card.emplace(QString::fromStdString(kCard));
        ASSERT_TRUE(m_card->Silent());
        auto front = std::make_unique<FakeMediaPlayer>();
        m_front = front.get();
        m_playback.SetPlayers(std::move(front), std::make_unique<FakeMediaPlayer>());
        m_playback.SetRecordingLookup([](const QString&) { return false; });
    }
    void CardAnswers() { ASSERT_TRUE(m_card->Answer()); }

    static inline const std::string kCard = "/media/silent-card";
    const QString m_onCard = QString::fromStdString(kCard) + "/DCIM/alwa_20250301_081500_F.avi";
    const QString m_elsewhere = "/home/user/DCIM/alwa_20250301_081600_F.avi";
    std::optional<SilentCard> m_card;
    PairPlayback m_playback {EngineTiming::kPolled};
    FakeMediaPlayer* m_front = nullptr;
    QSignalSpy m_silent {&m_playback, &PairPlayback::cardSilent};
    QStringList m_toldBeforeOpening;
    PairPlayback::BeforeOpening m_before = [this](const QString& path) { m_toldBeforeOpening << path; };
};

TEST_F(PairPlaybackOnASilentCard, APairOnTheSilentCardWaitsForItAndPlaysOnceItAnswers)
{
    QSignalSpy failed(&m_playback, &PairPlayback::failed);
    EXPECT_TRUE(m_playback.Open(m_onCard, true, m_before));
    EXPECT_EQ(m_front->opened, QStringList {m_onCard});
    EXPECT_EQ(m_toldBeforeOpening, QStringList {m_onCard}); // the window shows the pair it chose
    EXPECT_TRUE(m_silent.isEmpty()) << "the notice waits for the players' word";

    // The players' read-ahead waits for the silent card, past the limit: held, with the notice.
    m_front->StopAnswering();
    ASSERT_EQ(m_silent.count(), 1);
    EXPECT_TRUE(m_silent.last().first().toBool());
    EXPECT_EQ(m_front->state, MediaState::Paused);

    // Once the card answers, the same pair plays on by itself, opened once.
    CardAnswers();
    m_front->AnswerAgain();
    ASSERT_EQ(m_silent.count(), 2);
    EXPECT_FALSE(m_silent.last().first().toBool());
    EXPECT_EQ(m_front->state, MediaState::Playing);
    EXPECT_EQ(m_front->opened, QStringList {m_onCard});
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(PairPlaybackOnASilentCard, APairElsewherePlaysAndTheCardsPairsOnceItAnswers)
{
    EXPECT_TRUE(m_playback.Open(m_elsewhere, true, m_before));
    EXPECT_EQ(m_front->opened, QStringList {m_elsewhere});

    CardAnswers();
    EXPECT_TRUE(m_playback.Open(m_onCard, true, m_before));
    EXPECT_EQ(m_front->opened.last(), m_onCard);
    EXPECT_EQ(m_silent.count(), 0);
}

} // namespace
