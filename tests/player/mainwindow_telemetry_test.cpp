// The telemetry of a recording read off the UI thread, in the window with fake players over a
// sample card: nothing of a recording's telemetry shows before its read is in, the graph and
// the readout follow once it is, and a read that comes in after the next recording opened
// (or after the window is gone) is dropped unseen; a front recording without telemetry shows
// its rear partner's; nothing of the last recording's readout stays when the next one opens.

#include "MainWindowFixture.h"
#include "SampleCardFixture.h"

#include "app/SkinLabel.h"
#include "platform/WindowMessages.h"
#include "player/GSensorGraph.h"
#include "player/RecordingList.h"
#include "player/TelemetryReadout.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TelemetryRead : public SampleCardTest {
protected:
    void SetUp() override
    {
        SampleCardTest::SetUp();
        if (!CardReady())
            return;
        m_window = MakeWindow(GetParam().model, &m_players);
        ASSERT_TRUE(m_window);
        m_window->show();
        ASSERT_TRUE(m_window->LoadRecordingFolder(CardFolder(QStringLiteral("DCIM"))));
        ASSERT_TRUE(List()->RowIsFront(0));
        m_players.front->duration = 4000;
        m_idleSpeed = Speed();
    }
    CRecordingList* List() const { return m_window->RecordingList(); }
    QString Satellites() const { return m_window->Label(IDC_SATELLITE_LABEL)->GetWindowText(); }
    QString Speed() const { return m_window->Label(IDC_SPEED_LABEL)->GetWindowText(); }
    // Waits until the newest read is handed to the window, and a while for any other to come.
    void AwaitAllReads() const
    {
        if (m_window) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsReadingTelemetry(); }));
        }
        QTest::qWait(50);
    }

    Players m_players;
    std::unique_ptr<CMainDlgBase> m_window;
    QString m_idleSpeed; // the speed label before any recording played
};

} // namespace

TEST_P(TelemetryRead, TheReadoutFollowsOnceTheReadIsInAndAStaleReadIsDropped)
{
    // Nothing of the recording's telemetry shows while it is read.
    ASSERT_TRUE(m_window->OpenRecording(List()->RowPath(0), true));
    EXPECT_TRUE(m_window->IsReadingTelemetry());
    EXPECT_TRUE(m_window->Reader().m_gsensorSamples.empty());
    EXPECT_FALSE(m_window->IsTimerActive(IDT_TELEMETRY_DISPLAY));

    // Once it is in: the graph's samples, the readout's timer, and the readout of the moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsReadingTelemetry(); }));
    EXPECT_FALSE(m_window->Reader().m_gsensorSamples.empty());
    EXPECT_TRUE(m_window->IsTimerActive(IDT_TELEMETRY_DISPLAY));
    m_players.front->position = 2000;
    emit m_players.front->TimeChanged(2000); // the newer engine reports it, the older one is polled
    ASSERT_TRUE(QTest::qWaitFor([&] { return Satellites() != QLatin1String("0") && Speed() != m_idleSpeed; }, 10000));

    // The next recording, without telemetry, opened before the last one's read is in: the
    // stale read is dropped when it comes in, and nothing of the last one's readout stays.
    RecordingFolder other;
    const QString empty = QStringLiteral("alwa_20250301_090000_F.") + QFileInfo(List()->RowPath(0)).suffix();
    ASSERT_TRUE(other.Write({empty}));
    m_window->OpenRecording(List()->RowPath(0), true);
    m_window->OpenRecording(other.Path(empty), true);
    AwaitAllReads();
    EXPECT_FALSE(m_window->IsReadingTelemetry());
    EXPECT_TRUE(m_window->Reader().m_gsensorSamples.empty());
    EXPECT_FALSE(m_window->IsTimerActive(IDT_TELEMETRY_DISPLAY));
    EXPECT_EQ(Satellites(), QStringLiteral("0"));
    EXPECT_EQ(Speed(), m_idleSpeed);

    // A window closed while a read is under way leaves it nothing to hand its result to.
    m_window->OpenRecording(List()->RowPath(0), true);
    m_window.reset();
    AwaitAllReads();
}

TEST_P(TelemetryRead, TheGraphCursorIsAtThePlayPositionWhenTheReadComesIn)
{
    // The recording plays on while its telemetry is read (a sketch of it first, then the
    // whole): each time the graph takes new samples, its cursor goes where the play position is,
    // not back to the start until the next time report.
    ASSERT_TRUE(m_window->OpenRecording(List()->RowPath(0), true));
    EXPECT_FALSE(m_window->IsTelemetryShown());
    m_players.front->position = 3000;
    emit m_players.front->TimeChanged(3000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsReadingTelemetry(); }));
    EXPECT_TRUE(m_window->IsTelemetryShown());
    const std::size_t samples = m_window->Reader().m_gsensorSamples.size();
    ASSERT_GT(samples, 3u);
    const auto expected = TelemetryReadout::SampleIndex(3000, samples, 4000);
    ASSERT_TRUE(expected);
    EXPECT_EQ(m_window->GSensorGraph()->CurrentSample(), unsigned(*expected));
}

TEST_P(TelemetryRead, AFrontWithoutTelemetryShowsItsRears)
{
    // A front file that holds no telemetry (a power loss cut off the index that finds it)
    // beside its whole rear partner.
    RecordingFolder folder;
    const QString extension = QFileInfo(List()->RowPath(0)).suffix();
    const QString front = QStringLiteral("alwa_20250301_090000_F.") + extension;
    const QString rear = QStringLiteral("alwa_20250301_090000_R.") + extension;
    ASSERT_TRUE(folder.Write({front}));
    ASSERT_TRUE(List()->RowIsFront(0) && !List()->RowIsFront(1));
    ASSERT_TRUE(QFile::copy(List()->RowPath(1), folder.Path(rear)));
    ASSERT_TRUE(m_window->LoadRecordingFolder(folder.Root()));
    ASSERT_TRUE(m_window->OpenRecording(folder.Path(front), true));
    ASSERT_EQ(m_window->GetPairState(), PAIR_BOTH);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsReadingTelemetry(); }, 10000));
    EXPECT_FALSE(m_window->Reader().m_gsensorSamples.empty());
    EXPECT_TRUE(m_window->IsTimerActive(IDT_TELEMETRY_DISPLAY));
    m_players.front->position = 2000;
    emit m_players.front->TimeChanged(2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Satellites() != QLatin1String("0"); }, 10000));
    EXPECT_GT(m_window->GSensorGraph()->CurrentSample(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Families, TelemetryRead, kBothFamilies, FamilyName);
