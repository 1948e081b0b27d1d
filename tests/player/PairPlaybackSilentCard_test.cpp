// A pair on a card known to hold its calls (CCardState): the open fails at once with the
// card's notice, and no player is asked anything of the card (the window is told the pair it
// chose, as ever); a pair elsewhere plays as ever,
// and once the card's check comes back its pairs play again.

#include "FakeMediaPlayer.h"
#include "player/PairPlayback.h"

#include "platform/AbandonableWorker.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"

#include "tests/support/HeldCall.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

TEST(PairPlaybackOnASilentCard, APairOnTheSilentCardFailsAtOnceWithTheCardsNotice)
{
    const std::string card = "/media/silent-card";
    CCardState::AddCardFolder(card);
    auto gate = std::make_shared<HeldCall>();
    const auto held = [gate] { gate->Wait(); };
    // A call the card held longer than the limit, then abandoned.
    CAbandonableWorker::RunWithin(CardTimeLimits::kHeldBySilentCard + 100ms, held, {card, held});
    ASSERT_FALSE(CCardState::Answers(card));

    PairPlayback playback(EngineTiming::kPolled);
    auto front = std::make_unique<FakeMediaPlayer>();
    auto rear = std::make_unique<FakeMediaPlayer>();
    FakeMediaPlayer* frontPlayer = front.get();
    playback.SetPlayers(std::move(front), std::move(rear));
    const QString onCard = QString::fromStdString(card) + "/DCIM/alwa_20250301_081500_F.avi";
    const QString elsewhere = "/home/user/DCIM/alwa_20250301_081600_F.avi";
    playback.SetRecordingLookup([](const QString&) { return false; });
    QSignalSpy silent(&playback, &PairPlayback::notAnswering);
    QSignalSpy failed(&playback, &PairPlayback::failed);
    QStringList toldBeforeOpening;
    const auto before = [&](const QString& path) { toldBeforeOpening << path; };

    EXPECT_FALSE(playback.Open(onCard, true, before));
    EXPECT_EQ(silent.count(), 1); // told at once, not after the no-answer time
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(frontPlayer->opened.isEmpty());
    EXPECT_EQ(toldBeforeOpening, QStringList {onCard}); // the window shows the pair it chose

    EXPECT_TRUE(playback.Open(elsewhere, true, before));
    EXPECT_EQ(frontPlayer->opened, QStringList {elsewhere});

    gate->Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CCardState::Answers(card); }, 10000));
    EXPECT_TRUE(playback.Open(onCard, true, before));
    EXPECT_EQ(frontPlayer->opened.last(), onCard);
    EXPECT_EQ(silent.count(), 1);
    CCardState::RemoveCardFolder(card);
}

} // namespace
