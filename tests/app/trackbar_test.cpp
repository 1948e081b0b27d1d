// The skinned track bar: pixel-to-position maths, clamping, dragging under the repeat timer,
// the release notification and its skin painting.

#include "app/XTrackBarCtrl.h"
#include "platform/ui/DialogItems.h"
#include "skinbutton_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kPositionBar = 1012;

class TrackBarTest : public SkinImagesFixture {
protected:
    void SetUp() override
    {
        SkinImagesFixture::SetUp();
        m_host.resize(700, 700);
        ASSERT_TRUE(m_bar.Create(&m_host, QRect(20, 600, 200, 13), QString(), 0, 0, kPositionBar));
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    }

    std::int64_t Pos()
    {
        std::int64_t pos = -1;
        m_bar.GetPos(&pos);
        return pos;
    }

    void Click(int x)
    {
        QTest::mousePress(&m_bar, Qt::LeftButton, {}, QPoint(x, 6));
        QTest::mouseRelease(&m_bar, Qt::LeftButton, {}, QPoint(x, 6));
    }

    // The left button goes up at x = 150: the bar ends any drag, takes the release point as
    // its position and tells its owner once.
    void ReleaseAt150AndExpectOneNotification(const QSignalSpy& notified)
    {
        QTest::mouseRelease(&m_bar, Qt::LeftButton, {}, QPoint(150, 6));
        EXPECT_EQ(Pos(), 770); // (144 * 1000) / 187
        EXPECT_FALSE(m_bar.IsDragging());
        EXPECT_FALSE(m_bar.IsRepeatTimerRunning());
        ASSERT_EQ(notified.size(), 1);
        EXPECT_EQ(notified[0][0].toInt(), kPositionBar);
        EXPECT_EQ(notified[0][1].toInt(), XTBN_RELEASED);
    }

    QWidget m_host;
    CxTrackBarCtrl m_bar;
};

TEST_F(TrackBarTest, CreateSetsTheSkinThumbWidth)
{
    CxTrackBarCtrl bar;
    EXPECT_EQ(bar.GetThumbWidth(), 50);
    EXPECT_EQ(bar.Create(nullptr, QRect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(m_bar.GetThumbWidth(), 13);
    EXPECT_EQ(m_bar.GetDlgCtrlID(), kPositionBar);
    EXPECT_EQ(DialogItems::DlgCtrlId(&m_bar), kPositionBar);
    EXPECT_TRUE(m_bar.isVisible());
}

TEST_F(TrackBarTest, ClickMapsThePointerToAPosition)
{
    struct Row {
        int x;
        std::int64_t position;
        int thumbLeft;
    };
    // Width 200, thumb 13: track 187; the thumb's centre goes under the pointer.
    const Row rows[] = {
        {6, 0, 0},
        {193, 1000, 187},
        {100, 502, 93}, // (94 * 1000) / 187 truncated; (502 * 187) / 1000 truncated
        {2, 0, 0},      // left of the half thumb: clamped to 0
        {199, 1000, 187}, // beyond the right end of the track: the maximum
        {7, 5, 0},
    };
    m_bar.SetRange(0, 1000, 0);
    for (const Row& row : rows) {
        m_bar.SetPos(500, -1);
        Click(row.x);
        EXPECT_EQ(Pos(), row.position) << "x " << row.x;
        EXPECT_EQ(m_bar.GetThumbRect().left, row.thumbLeft) << "x " << row.x;
        EXPECT_EQ(m_bar.GetThumbRect().right, row.thumbLeft + 13);
        EXPECT_EQ(m_bar.GetThumbRect().bottom, 13);
    }
}

TEST_F(TrackBarTest, SetPosClampsToTheRange)
{
    struct Row {
        std::int64_t offset;
        std::int64_t origin;
        std::int64_t expected;
    };
    const Row rows[] = {
        {300, -1, 310},   // from the minimum
        {5000, -1, 1000}, // above the maximum
        {-50, -1, 10},    // below the minimum
        {25, 0, 525},     // from the current position
        {-100, 1, 900},   // from the maximum
        {1, 1, 1000},
    };
    for (const Row& row : rows) {
        m_bar.SetRange(10, 1000, 500);
        m_bar.SetPos(row.offset, row.origin);
        EXPECT_EQ(Pos(), row.expected) << row.offset << " from " << row.origin;
    }
    EXPECT_EQ(m_bar.GetRangeMax(), 1000);
}

TEST_F(TrackBarTest, SetRangeStoresWithoutChecks)
{
    m_bar.SetRange(0, 100, 250);
    EXPECT_EQ(Pos(), 250);
    EXPECT_EQ(m_bar.GetThumbRect().left, 467); // (250 * 187) / 100: placed by the mapping anyway
}

TEST_F(TrackBarTest, EmptyRangeReadsAsNoPosition)
{
    m_bar.SetRange(0, 0, 0);
    std::int64_t pos = 77;
    EXPECT_FALSE(m_bar.GetPos(&pos));
    EXPECT_EQ(pos, 0);

    // Maximum 0: the mapping gives up, so a click changes nothing.
    m_bar.SetRange(-5, 0, -3);
    Click(150);
    EXPECT_TRUE(m_bar.GetPos(&pos));
    EXPECT_EQ(pos, -3);
}

TEST_F(TrackBarTest, BarNarrowerThanItsThumbIgnoresClicks)
{
    m_bar.resize(10, 13);
    m_bar.SetRange(0, 1000, 400);
    Click(8);
    EXPECT_EQ(Pos(), 400);
}

TEST_F(TrackBarTest, DragFollowsTheMouseOnTheRepeatTimer)
{
    QSignalSpy notified(&m_bar, &CxTrackBarCtrl::notify);
    m_bar.SetRange(0, 1000, 0);

    QTest::mousePress(&m_bar, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(m_bar.IsDragging());
    EXPECT_TRUE(m_bar.IsRepeatTimerRunning());

    // A move is only remembered; the next tick applies it.
    QTest::mouseMove(&m_bar, QPoint(100, 6));
    EXPECT_EQ(Pos(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pos() == 502; }, 2000));
    EXPECT_TRUE(notified.isEmpty());

    // A second press while dragging changes nothing.
    QTest::mousePress(&m_bar, Qt::LeftButton, {}, QPoint(193, 6));
    QTest::qWait(120);
    EXPECT_EQ(Pos(), 502);

    // Dragging beyond the bar keeps to the maximum; the release point is the final position.
    QTest::mouseMove(&m_bar, QPoint(400, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pos() == 1000; }, 2000));
    ReleaseAt150AndExpectOneNotification(notified);
}

TEST_F(TrackBarTest, QueuedRepeatTicksAreDrainedAfterOne)
{
    m_bar.SetRange(0, 1000, 0);
    QTest::mousePress(&m_bar, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseMove(&m_bar, QPoint(100, 6));
    for (int i = 0; i < 5; ++i)
        PostMessage(&m_bar, WM_XTRACKBAR_REPEAT);
    // The first tick moves the thumb and removes the rest from the queue.
    QCoreApplication::sendPostedEvents(&m_bar, WM_XTRACKBAR_REPEAT);
    EXPECT_EQ(Pos(), 502);
    QTest::mouseMove(&m_bar, QPoint(193, 6));
    QCoreApplication::sendPostedEvents(&m_bar, WM_XTRACKBAR_REPEAT);
    EXPECT_EQ(Pos(), 502);
    QTest::mouseRelease(&m_bar, Qt::LeftButton, {}, QPoint(193, 6));
}

TEST_F(TrackBarTest, ReleaseWithoutAPressOnTheBarIsIgnored)
{
    QSignalSpy notified(&m_bar, &CxTrackBarCtrl::notify);
    m_bar.SetRange(0, 1000, 300);
    QTest::mouseRelease(&m_bar, Qt::LeftButton, {}, QPoint(150, 6));
    EXPECT_EQ(Pos(), 300);
    EXPECT_TRUE(notified.isEmpty());
}

TEST_F(TrackBarTest, PaintsControlPanelUnderTheBarAndTheThumbOnTop)
{
    // Each control panel pixel tells where it came from.
    QImage panel(656, 90, QImage::Format_RGB32);
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x)
            panel.setPixelColor(x, y, QColor(x % 256, y, x / 256 * 100));
    AddImage(SKINIMG_CONTROLPANEL, "controlpanel.bmp", panel, 0);
    const QColor progress(250, 250, 0);
    AddStrip(SKINIMG_PROGRESS, "progress.bmp", {progress}, 595, 8);
    QImage thumb(13, 13, QImage::Format_RGB32);
    thumb.fill(QColor(255, 0, 255));
    QPainter(&thumb).fillRect(3, 3, 7, 7, Qt::white);
    AddImage(SKINIMG_THUMB, "thumb.bmp", thumb, 1, 0xFF00FF);

    m_bar.SetRange(0, 1000, 500); // thumb left (500 * 187) / 1000 = 93
    const QImage shot = m_bar.grab().toImage();
    // Normal layout: the panel lies at (10, 555) of the window; the bar is at (20, 600).
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(10, 45, 0));
    EXPECT_EQ(shot.pixelColor(50, 12), QColor(60, 57, 0));
    EXPECT_EQ(shot.pixelColor(96, 6), QColor(Qt::white));  // the thumb
    EXPECT_EQ(shot.pixelColor(93, 0), QColor(103, 45, 0)); // magenta corner: background shows
    EXPECT_EQ(shot.pixelColor(93, 4), progress);           // magenta left of the inner square: progress
    EXPECT_EQ(shot.pixelColor(150, 5), progress);
    EXPECT_EQ(shot.pixelColor(150, 2), QColor(160, 47, 0));

    // Stretched layout: the panel lies where the owner says.
    m_bar.SetStretchOffset(true, 0, 580);
    const QImage stretched = m_bar.grab().toImage();
    EXPECT_EQ(stretched.pixelColor(0, 0), QColor(20, 20, 0));
}

TEST_F(TrackBarTest, MissingControlPanelLeavesTheBackgroundUndrawn)
{
    const QColor window(12, 34, 56);
    QPalette palette = m_host.palette();
    palette.setColor(QPalette::Window, window);
    m_host.setPalette(palette);
    m_host.setAutoFillBackground(true);
    m_bar.SetRange(0, 1000, 1000);
    // What shows under the bar is the window behind it.
    EXPECT_EQ(m_host.grab().toImage().pixelColor(20 + 10, 600 + 5), window);
}

} // namespace
