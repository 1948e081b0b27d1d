// The two families' video views: idle pictures over the whole view, drags posting pan deltas,
// double-click rules.

#include "FakeMediaPlayer.h"
#include "IdlePictureCheck.h"

#include "app/SkinImage.h"
#include "platform/WindowMessages.h"
#include "player/AviVideoView.h"
#include "player/Mp4VideoView.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for the main window: collects what the view posts and sends.
class MessageSink : public QWidget {
public:
    // Checks the two video view families, the older AVI one and the newer MP4 one, each built by a
    // fixture as a child of a MessageSink with an idle picture and a fake player attached. The
    // sink stands in for the main window and keeps what the view posts or sends: pan deltas and
    // full-screen toggles. A drag must post pans that add up to the pointer's move. A double-click
    // must ask for a layout change only in player states with something to show. The idle picture
    // must show in the idle states and cover the whole view at every size, stretched or not.
    bool event(QEvent* event) override
    {
        // Window messages arrive as custom event types, so the type is compared as an int against
        // the message numbers.
        const int type = static_cast<int>(event->type());
        if (type == WM_USER_PAN_VIDEO || type == WM_USER_TOGGLE_FULLSCREEN) {
            const auto* message = static_cast<WindowMessageEvent*>(event);
            if (type == WM_USER_PAN_VIDEO)
                pans.push_back({static_cast<int>(static_cast<LPARAM>(message->wParam())), static_cast<int>(message->lParam())});
            else
                toggles.push_back({static_cast<int>(message->wParam()), static_cast<int>(message->lParam())});
            // Returning true marks the message as handled, so QWidget::event never sees these
            // types.
            return true;
        }
        return QWidget::event(event);
    }
    std::vector<QPoint> pans;
    std::vector<QPoint> toggles; // (wParam, lParam)
};

template <class View>
struct ViewFixture {
    ViewFixture()
    {
        view = new View(&sink);
        view->setGeometry(0, 0, 326, 246);
        // The 2 passed here comes back as the lParam of every full-screen toggle the view sends,
        // which the double-click test expects.
        view->Attach(&idle, 2, &player);
        sink.show();
    }
    MessageSink sink;
    View* view;
    FakeMediaPlayer player;
    CSkinImage idle {QStringLiteral("rear.bmp"), 0}; // a plain picture, as the skin keeps it
};

} // namespace

TEST(VideoView, ADragPostsDeltasThatSumToTheMove)
{
    ViewFixture<CAviVideoView> f;
    // The press at (100,100) and the moves to (102,99) and (105,97) give steps of (+2,-1) and
    // (+3,-2), which add up to (5,-3).
    QTest::mousePress(f.view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(f.view, QPoint(102, 99));
    QTest::mouseMove(f.view, QPoint(105, 97));
    QTest::mouseRelease(f.view, Qt::LeftButton, {}, QPoint(105, 97));
    // Pans are posted rather than sent, so they reach the sink only once the event queue is
    // processed.
    QCoreApplication::processEvents();
    QPoint sum;
    for (const QPoint& pan : f.sink.pans)
        sum += pan;
    EXPECT_FALSE(f.sink.pans.empty());
    EXPECT_EQ(sum, QPoint(5, -3));
    // Without the button held, moves are no pans.
    f.sink.pans.clear();
    // This move is made with no button pressed.
    QTest::mouseMove(f.view, QPoint(150, 150));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.sink.pans.empty());
}

TEST(VideoView, DoubleClicksAskForTheEnlargedLayoutOnlyWithSomethingToShow)
{
    struct Case {
        bool newer;
        MediaState state;
        bool stretched;
        bool sends;
    };
    const Case cases[] = {
        {false, MediaState::NoMedia, false, false}, // older: no recording open
        {false, MediaState::Stopped, false, true},
        {false, MediaState::Playing, true, true},
        {true, MediaState::NoMedia, false, false},  // newer: no media loaded
        {true, MediaState::Ended, false, false},    // newer: played to its end
        {true, MediaState::Playing, false, true},
        {true, MediaState::Paused, true, true},
    };
    // Both families are built for each case so the chosen view starts fresh, and the case picks
    // which one gets the state and the click.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.newer << " " << static_cast<int>(c.state) << " " << c.stretched);
        ViewFixture<CAviVideoView> older;
        ViewFixture<CMp4VideoView> newer;
        CVideoViewBase* view = c.newer ? static_cast<CVideoViewBase*>(newer.view) : older.view;
        MessageSink& sink = c.newer ? newer.sink : older.sink;
        (c.newer ? newer.player : older.player).state = c.state;
        view->SetStretch(c.stretched);
        QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_EQ(sink.toggles.size(), c.sends ? 1u : 0u);
        if (c.sends) {
            // wParam is 0 when the view was stretched and 1 when it was not; the lParam of 2 comes
            // from Attach in the fixture.
            EXPECT_EQ(sink.toggles[0], QPoint(c.stretched ? 0 : 1, 2));
        }
    }
}

TEST(VideoView, TheIdlePictureShowsWhileThereIsNothingToPlay)
{
    struct Case {
        bool newer;
        MediaState state;
        bool idle;
    };
    // The older view is idle for NoMedia and Stopped, and the newer one also for Ended; Playing
    // and Paused show no idle picture.
    const Case cases[] = {
        {false, MediaState::NoMedia, true}, {false, MediaState::Stopped, true}, {false, MediaState::Playing, false},
        {false, MediaState::Paused, false}, {true, MediaState::NoMedia, true}, {true, MediaState::Ended, true},
        {true, MediaState::Stopped, true}, {true, MediaState::Playing, false},
    };
    for (const Case& c : cases) {
        ViewFixture<CAviVideoView> older;
        ViewFixture<CMp4VideoView> newer;
        (c.newer ? newer.player : older.player).state = c.state;
        const CVideoViewBase* view = c.newer ? static_cast<CVideoViewBase*>(newer.view) : older.view;
        EXPECT_EQ(view->ShowsIdlePicture(), c.idle) << c.newer << " " << static_cast<int>(c.state);
    }
}

// The idle picture is drawn over the whole view, whatever size the view has (the small place,
// the large one, after a swap either, smaller still, full screen) and whether the layout
// stretches it.
namespace {
template <class View>
void ExpectTheIdlePictureToFillTheView(MediaState idleState)
{
    const QSize sizes[] = {{326, 246}, {646, 363}, {163, 82}, {1918, 936}};
    for (const QSize& size : sizes) {
        for (bool stretched : {false, true}) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << " " << stretched);
            ViewFixture<View> f;
            f.player.state = idleState;
            f.view->resize(size);
            f.view->SetStretch(stretched);
            // Guards the precondition: the pixel check below only means something while the idle
            // picture is the one on show.
            ASSERT_TRUE(f.view->ShowsIdlePicture());
            EXPECT_EQ(PixelsOffThePicture(f.view, f.idle), 0);
        }
    }
}
} // namespace

TEST(VideoView, TheIdlePictureFillsTheViewAtAnySize)
{
    {
        SCOPED_TRACE("older");
        // Each family gets a state that the idle table lists as idle for it: Stopped for the older
        // view, Ended for the newer one.
        ExpectTheIdlePictureToFillTheView<CAviVideoView>(MediaState::Stopped);
    }
    SCOPED_TRACE("newer");
    ExpectTheIdlePictureToFillTheView<CMp4VideoView>(MediaState::Ended);
}
