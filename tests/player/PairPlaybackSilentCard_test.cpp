// A pair on a card known to hold its calls (CCardState): the open fails at once with the
// card's notice, and so does opening it again, and no player is asked anything of the card
// (the window is told the pair it chose, as ever); a pair elsewhere plays as ever, and once
// the card's check comes back its pairs play again.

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
    QSignalSpy m_silent {&m_playback, &PairPlayback::notAnswering};
    QStringList m_toldBeforeOpening;
    PairPlayback::BeforeOpening m_before = [this](const QString& path) { m_toldBeforeOpening << path; };
};

TEST_F(PairPlaybackOnASilentCard, APairOnTheSilentCardFailsAtOnceWithTheCardsNoticeAlsoWhenOpenedAgain)
{
    QSignalSpy failed(&m_playback, &PairPlayback::failed);
    EXPECT_FALSE(m_playback.Open(m_onCard, true, m_before));
    EXPECT_EQ(m_silent.count(), 1); // told at once, not after the no-answer time
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(m_front->opened.isEmpty());
    EXPECT_EQ(m_toldBeforeOpening, QStringList {m_onCard}); // the window shows the pair it chose

    // Played again while the card is still silent: the same notice, at once.
    EXPECT_FALSE(m_playback.OpenAgain(m_before));
    EXPECT_EQ(m_silent.count(), 2);
    EXPECT_EQ(m_playback.Phase(), PairPhase::NotAnswering);
    EXPECT_TRUE(m_front->opened.isEmpty());

    // Once the card answers, the same pair plays.
    CardAnswers();
    EXPECT_TRUE(m_playback.OpenAgain(m_before));
    EXPECT_EQ(m_front->opened, QStringList {m_onCard});
    EXPECT_EQ(m_silent.count(), 2);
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
