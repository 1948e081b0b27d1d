// The two-thumb range slider: range rules, thumb geometry, clamping, the messages that reach
// the owning page while a thumb is dragged, and the tick marks.

#include "app/RangeSliderCtrl.h"
#include "platform/ui/DialogItems.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The control id given to Create is expected back from DlgCtrlId and as the wParam of every
// message posted to the page.
constexpr unsigned kSliderId = 32782;

// One posted message with its parameters. Defaulted equality lets a whole recorded sequence be
// compared in one EXPECT_EQ.
struct Message {
    int message;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const Message&, const Message&) = default;
};

// A settings page as far as the slider is concerned: it records what the slider posts to it.
class RecordingPage : public QWidget {
public:
    std::vector<Message> received;

protected:
    // The two range slider messages are recorded and consumed by returning true. Every other event
    // goes on to QWidget so the page still behaves as a widget.
    bool event(QEvent* event) override
    {
        const int type = static_cast<int>(event->type());
        if (type == WM_RANGESLIDER_CHANGING || type == WM_RANGESLIDER_CHANGED) {
            auto* message = static_cast<WindowMessageEvent*>(event);
            received.push_back({type, message->wParam(), message->lParam()});
            return true;
        }
        return QWidget::event(event);
    }
};

// The fixture sets up a 380-pixel slider with range 0..100 in steps of 5 and values 20 and 80.
// m_bLaidOut is set by hand because SetPos is ignored until the slider is laid out (see
// NothingMovesBeforeTheSliderIsLaidOut).
class RangeSliderTest : public ::testing::Test {
protected:
    // The owner's order: slider, low thumb, high thumb, range, laid out, position.
    void SetUp() override
    {
        m_page.resize(420, 100);
        ASSERT_TRUE(m_slider.Create(&m_page, RECT{20, 30, 400, 90}, true, kSliderId));
        ASSERT_TRUE(m_slider.m_thumbLow.Create(&m_slider, true, 1));
        ASSERT_TRUE(m_slider.m_thumbHigh.Create(&m_slider, true, 0));
        ASSERT_TRUE(m_slider.SetRange(0, 100, 5));
        m_slider.m_bLaidOut = true;
        m_slider.SetPos(20, 80);
        m_page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
        Settle();
    }

    // Posted events are sent twice because handling one message can post another. A thumb message
    // reaches the slider, which then posts to the page, and a single pass could leave that second
    // hop queued.
    void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    std::pair<int, int> Pos() const
    {
        // Starting at -1 shows up any value that GetPos failed to write.
        int low = -1, high = -1;
        m_slider.GetPos(&low, &high);
        return {low, high};
    }

    RecordingPage m_page;
    CRangeSliderCtrl m_slider;
};

// A range is accepted only with step at least 1, min below max, an even span of at least 2, and a
// span that is a multiple of step. Success moves both values to the ends. Failure keeps the
// constructor's 0..200 step 10.
TEST(RangeSliderRange, SetRangeRules)
{
    struct Row {
        int min, max, step;
        bool ok;
    };
    const Row rows[] = {
        {0, 100, 5, true},
        {0, 100, 3, false},  // 100 is not a multiple of 3
        {0, 101, 1, false},  // odd span
        {10, 11, 1, false},  // span below 2
        {10, 12, 1, true},
        {0, 100, 0, false},  // step below 1
        {0, 100, -5, false},
        {100, 0, 5, false},  // reversed
        {0, 2, 2, true},     // one step
        {-50, 50, 10, true},
    };
    for (const Row& row : rows) {
        CRangeSliderCtrl slider;
        EXPECT_EQ(slider.SetRange(row.min, row.max, row.step), row.ok)
            << row.min << ".." << row.max << " step " << row.step;
        int min = 0, max = 0, step = 0, low = 0, high = 0;
        slider.GetRange(&min, &max, &step);
        slider.GetPos(&low, &high);
        if (row.ok) {
            EXPECT_EQ(min, row.min);
            EXPECT_EQ(max, row.max);
            EXPECT_EQ(step, row.step);
            EXPECT_EQ(low, row.min);
            EXPECT_EQ(high, row.max);
        } else {
            // The constructor's range and values stay.
            EXPECT_EQ(min, 0);
            EXPECT_EQ(max, 200);
            EXPECT_EQ(step, 10);
            EXPECT_EQ(low, 0);
            EXPECT_EQ(high, 200);
        }
    }
}

// Create fails without a parent and when called a second time. The thumbs follow the same rules.
TEST(RangeSliderCreate, ReportsFailure)
{
    QWidget page; // outlives the slider, as the page object outlives its members
    CRangeSliderCtrl slider;
    EXPECT_FALSE(slider.Create(nullptr, RECT{0, 0, 100, 27}, true, 1));
    EXPECT_FALSE(slider.IsWindow());
    EXPECT_FALSE(slider.m_thumbLow.Create(nullptr, true, 1));

    EXPECT_TRUE(slider.Create(&page, RECT{0, 0, 100, 5}, true, 1));
    EXPECT_FALSE(slider.Create(&page, RECT{0, 0, 100, 5}, true, 1)); // made already
    EXPECT_TRUE(slider.m_thumbLow.Create(&slider, true, 1));
    EXPECT_FALSE(slider.m_thumbLow.Create(&slider, true, 1));
}

TEST_F(RangeSliderTest, GeometryAtTheOwnersWidth)
{
    // The margin is 14 on each side, leaving 380 - 28 = 352 pixels for 100 values, so Scale is
    // 3.52. The thumbs are 10 by 18 at y = 8. The low thumb ends on its value's pixel and the high
    // thumb starts on it, so equal values meet at x = 190 without overlapping.
    EXPECT_EQ(m_slider.geometry(), QRect(20, 30, 380, 27)); // height 27 whatever the rectangle
    EXPECT_EQ(DialogItems::DlgCtrlId(&m_slider), static_cast<int>(kSliderId));
    EXPECT_DOUBLE_EQ(m_slider.Scale(), 3.52);
    m_slider.SetPos(50, 50);
    // Value 50 lies at x = 176 + 14 = 190.
    EXPECT_EQ(m_slider.m_thumbLow.geometry(), QRect(181, 8, 10, 18)); // spans 181..190
    EXPECT_EQ(m_slider.m_thumbHigh.geometry(), QRect(190, 8, 10, 18)); // spans 190..199
    EXPECT_EQ(Pos(), std::make_pair(50, 50));
}

TEST_F(RangeSliderTest, PositionsAreClampedAndNeverCross)
{
    struct Row {
        int low, high;
        int expectLow, expectHigh;
    };
    // Each value is clamped to the range, then low is pulled down to high when they cross. At 40,
    // 40 both thumbs meet at 14 + (int)(40 * 3.52) = 154.
    const Row rows[] = {
        {60, 40, 40, 40},    // low pulled down to high
        {-30, 130, 0, 100},  // both ends
        {10, 90, 10, 90},
        {150, 200, 100, 100}, // both above the range
        {-20, -10, 0, 0},     // both below the range
    };
    for (const Row& row : rows) {
        m_slider.SetPos(row.low, row.high);
        EXPECT_EQ(Pos(), std::make_pair(row.expectLow, row.expectHigh)) << row.low << ", " << row.high;
    }
    m_slider.SetPos(60, 40);
    EXPECT_EQ(m_slider.m_thumbLow.geometry().right(), 14 + 140);
    EXPECT_EQ(m_slider.m_thumbHigh.geometry().left(), 14 + 140);
}

TEST_F(RangeSliderTest, NothingMovesBeforeTheSliderIsLaidOut)
{
    // This second slider never has m_bLaidOut set, so SetPos leaves the ends 0 and 100.
    CRangeSliderCtrl slider;
    slider.Create(&m_page, RECT{0, 0, 380, 27}, true, 2);
    slider.m_thumbLow.Create(&slider, true, 1);
    slider.m_thumbHigh.Create(&slider, true, 0);
    slider.SetRange(0, 100, 5);
    slider.SetPos(30, 70);
    int low = 0, high = 0;
    slider.GetPos(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);

    // The first paint lays it out with the thumbs at the ends.
    slider.grab();
    // Painting posts the layout message, and delivering it puts the thumbs at the ends: the low
    // thumb's left edge at 14 + 1 - 10 = 5 and the high thumb at 14 + 352 = 366. After that SetPos
    // works.
    QCoreApplication::sendPostedEvents(&slider, WM_RANGESLIDER_LAYOUT);
    EXPECT_TRUE(slider.m_bLaidOut);
    EXPECT_EQ(slider.m_thumbLow.geometry().left(), 14 + 1 - 10);
    EXPECT_EQ(slider.m_thumbHigh.geometry().left(), 366);
    slider.SetPos(30, 70);
    slider.GetPos(&low, &high);
    EXPECT_EQ(low, 30);
    EXPECT_EQ(high, 70);
}

TEST_F(RangeSliderTest, DraggingTheLowThumbPostsChangingThenChanged)
{
    CRangeSliderThumb& thumb = m_slider.m_thumbLow;
    const int startLeft = thumb.x(); // (int)(20 * 3.52) + 14 + 1 - 10 = 75
    EXPECT_EQ(startLeft, 75);

    // From the press at x = 5, a move to 41 is 36 pixels. 36 / 3.52 = 10.2 truncates to 10 values,
    // so low goes from 20 to 30. The thumb is redrawn at (int)(30 * 3.52) = 105 plus the margins,
    // and one CHANGING is posted with the slider id.
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(5, 9));
    // 36 pixels from the press point: 10 values.
    QTest::mouseMove(&thumb, QPoint(41, 9));
    Settle();
    EXPECT_EQ(Pos(), std::make_pair(30, 80));
    EXPECT_EQ(thumb.x(), 14 + 105 + 1 - 10);
    ASSERT_EQ(m_page.received.size(), 1u);
    EXPECT_EQ(m_page.received[0], (Message{WM_RANGESLIDER_CHANGING, kSliderId, 0}));

    // The thumb moved under the mouse, so distances count from its new place. 3 pixels are
    // less than one value (3.52 pixels): nothing moves and nothing is reported.
    QTest::mouseMove(&thumb, QPoint(8, 9));
    Settle();
    EXPECT_EQ(Pos(), std::make_pair(30, 80));
    EXPECT_EQ(thumb.x(), 14 + 105 + 1 - 10);
    EXPECT_EQ(m_page.received.size(), 1u);

    // Only the release posts CHANGED, after the CHANGING from the move.
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(8, 9));
    Settle();
    const std::vector<Message> expected = {
        {WM_RANGESLIDER_CHANGING, kSliderId, 0},
        {WM_RANGESLIDER_CHANGED, kSliderId, 0},
    };
    EXPECT_EQ(m_page.received, expected);
}

TEST_F(RangeSliderTest, LowThumbStopsAtTheHighValue)
{
    CRangeSliderThumb& thumb = m_slider.m_thumbLow;
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(5, 9));
    // A 300-pixel drag asks for far more than 60 values, but the low value stops at the high
    // value, 80.
    QTest::mouseMove(&thumb, QPoint(300, 9));
    Settle();
    EXPECT_EQ(Pos(), std::make_pair(80, 80));
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(300, 9));
    Settle();
    ASSERT_EQ(m_page.received.size(), 2u);
    EXPECT_EQ(m_page.received[1].message, WM_RANGESLIDER_CHANGED);
}

TEST_F(RangeSliderTest, HighThumbDragsLeftAndStopsAtTheLowValue)
{
    CRangeSliderThumb& thumb = m_slider.m_thumbHigh;
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(2, 9));
    // Each move that changes the value posts its own CHANGING, hence two before the CHANGED on
    // release. The second move is clamped at the low value, 20.
    QTest::mouseMove(&thumb, QPoint(2 - 71, 9)); // -71 / 3.52 = -20.17: 20 values
    Settle();
    EXPECT_EQ(Pos(), std::make_pair(20, 60));
    QTest::mouseMove(&thumb, QPoint(2 - 500, 9));
    Settle();
    EXPECT_EQ(Pos(), std::make_pair(20, 20));
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(0, 9));
    Settle();
    const std::vector<Message> expected = {
        {WM_RANGESLIDER_CHANGING, kSliderId, 0},
        {WM_RANGESLIDER_CHANGING, kSliderId, 0},
        {WM_RANGESLIDER_CHANGED, kSliderId, 0},
    };
    EXPECT_EQ(m_page.received, expected);
}

// Records the thumb messages that reach the slider, before the slider acts on them.
class ThumbMessageRecorder : public QObject {
public:
    std::vector<Message> received;

protected:
    // Returning false lets the slider still act on every recorded message. The filter only
    // observes the order and the parameters the thumb sends.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const int type = static_cast<int>(event->type());
        if (type == WM_RANGESLIDER_THUMBDRAG || type == WM_RANGESLIDER_THUMBMOVED || type == WM_RANGESLIDER_CHANGED) {
            auto* message = static_cast<WindowMessageEvent*>(event);
            received.push_back({type, message->wParam(), message->lParam()});
        }
        return false;
    }
};

TEST_F(RangeSliderTest, ThumbTellsTheSliderTheSignedDistanceAndItsIndex)
{
    ThumbMessageRecorder recorder;
    m_slider.installEventFilter(&recorder);
    CRangeSliderThumb& thumb = m_slider.m_thumbHigh;
    // wParam carries the signed pixel distance and lParam carries the thumb's index: 0 for the
    // high thumb, as given to Create in the fixture. The slider then sends itself two THUMBMOVED
    // messages and, on release, CHANGED, all with zero parameters.
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(4, 9));
    QTest::mouseMove(&thumb, QPoint(4 - 10, 9));
    Settle();
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(4, 9));
    Settle();
    const std::vector<Message> expected = {
        {WM_RANGESLIDER_THUMBDRAG, static_cast<WPARAM>(std::intptr_t{-10}), 0}, // high thumb: index 0
        {WM_RANGESLIDER_THUMBMOVED, 0, 0},
        {WM_RANGESLIDER_THUMBMOVED, 0, 0},
        {WM_RANGESLIDER_CHANGED, 0, 0},
    };
    EXPECT_EQ(recorder.received, expected);
    // The drag moves by whole values, not by steps of 5. -2.84 truncates toward zero to -2, so 80
    // becomes 78.
    EXPECT_EQ(Pos(), std::make_pair(20, 78)); // -10 / 3.52 = -2.84: 2 values
}

TEST_F(RangeSliderTest, ReleaseWithoutAPressOnTheThumbIsIgnored)
{
    // A release with no press before it starts no drag, so the following move changes nothing and
    // posts nothing.
    QTest::mouseRelease(&m_slider.m_thumbLow, Qt::LeftButton, {}, QPoint(5, 9));
    QTest::mouseMove(&m_slider.m_thumbLow, QPoint(60, 9));
    Settle();
    EXPECT_TRUE(m_page.received.empty());
    EXPECT_EQ(Pos(), std::make_pair(20, 80));
}

TEST_F(RangeSliderTest, TicksLongAtTheEndsAndTheMiddle)
{
    const QImage shot = m_slider.grab().toImage();
    // The expected ticks follow from the step: 100 / 5 gives 20 gaps, so 21 ticks, 352 / 20 = 17.6
    // pixels apart. Short ticks fall at the truncated positions, e.g. 14 + 17.6 = 31.6 gives 31,
    // and 14 + 158.4 = 172.4 gives 172. Long ticks reach y = 10 and short ones stop at y = 7.
    auto isTick = [&](int x, int y) { return shot.pixelColor(x, y) == QColor(Qt::black); };
    // 21 ticks, 17.6 pixels apart from x = 14, the spacing added up in doubles (the middle one
    // comes to 189.99999999999997, so pixel 189).
    for (int x : {14, 189, 366}) {
        EXPECT_TRUE(isTick(x, 5)) << x;
        EXPECT_TRUE(isTick(x, 10)) << x;
        EXPECT_FALSE(isTick(x, 11)) << x;
    }
    for (int x : {31, 49, 172, 348}) {
        EXPECT_TRUE(isTick(x, 5)) << x;
        EXPECT_TRUE(isTick(x, 7)) << x;
        EXPECT_FALSE(isTick(x, 8)) << x;
    }
    // The sunken channel: black top-left, white bottom-right.
    EXPECT_EQ(shot.pixelColor(9, 16), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(9, 17), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(370, 16), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(100, 18), QColor(Qt::white));
}

TEST_F(RangeSliderTest, OneStepRangeDrawsItsTwoEndsAsLongTicks)
{
    // With one step there are only two ticks, both ends, and each is drawn long.
    ASSERT_TRUE(m_slider.SetRange(0, 2, 2));
    const QImage shot = m_slider.grab().toImage();
    EXPECT_EQ(shot.pixelColor(14, 10), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(366, 10), QColor(Qt::black));
}

TEST_F(RangeSliderTest, SliderNoWiderThanItsMarginsIgnoresDrags)
{
    // A width of 28 leaves 0 pixels between the two 14-pixel margins. A drag must then leave the
    // values alone rather than divide by a zero scale.
    m_slider.resize(28, 27);
    m_slider.SetPos(20, 80);
    QTest::mousePress(&m_slider.m_thumbLow, Qt::LeftButton, {}, QPoint(5, 9));
    QTest::mouseMove(&m_slider.m_thumbLow, QPoint(40, 9));
    Settle();
    EXPECT_EQ(Pos(), std::make_pair(20, 80));
    QTest::mouseRelease(&m_slider.m_thumbLow, Qt::LeftButton, {}, QPoint(40, 9));
}

TEST_F(RangeSliderTest, ResizingKeepsTheValuesAndMovesTheThumbs)
{
    // 228 - 28 = 200 pixels gives 2 per value. Resizing keeps 20 and 80 and redraws the thumbs at
    // 14 + 40 and 14 + 160.
    m_slider.resize(228, 27); // 2 pixels per value
    EXPECT_EQ(Pos(), std::make_pair(20, 80));
    EXPECT_EQ(m_slider.m_thumbLow.geometry().right(), 14 + 40);
    EXPECT_EQ(m_slider.m_thumbHigh.geometry().left(), 14 + 160);
}

} // namespace
