// Picture placement on the panel and the graph's event queue: the parts of the players that
// need no media.

#include "playback/MediaEventQueue.h"
#include "playback/VideoFrameSink.h"
#include "playback/VideoPanel.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(VideoFrameSink, LetterboxKeepsTheSourceAspectCentred)
{
    struct Case {
        QSize source;
        QRect destination;
        QRect expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {0, 0, 646, 363}, {0, 0, 645, 363}},   // 16:9 into a view a little wider
        {{1280, 720}, {0, 0, 326, 246}, {0, 31, 326, 183}},   // bars above and below
        {{160, 120}, {0, 0, 646, 363}, {81, 0, 484, 363}},    // a 4:3 zoom window: bars left and right
        {{1920, 1080}, {10, 20, 100, 100}, {10, 42, 100, 56}}, // offset destination
        {{0, 0}, {0, 0, 100, 100}, {}},                        // nothing to show
        {{100, 100}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVideoFrameSink::Letterbox(c.source, c.destination), c.expected)
            << c.source.width() << "x" << c.source.height();
}

TEST(VideoFrameSink, PlacementClampsTheSourceAndFollowsTheClientArea)
{
    CVideoFrameSink sink;
    sink.SetClientSize(QSize(646, 363));
    CVideoFrameSink::Placement p = sink.PlacementFor(QSize(1920, 1080));
    EXPECT_EQ(p.source, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(p.picture, QRect(0, 0, 645, 363));

    // A zoom window partly outside the picture is cut to it; one wholly outside means all.
    sink.SetVideoPosition(QRect(1800, 1000, 400, 200), QRect());
    EXPECT_EQ(sink.PlacementFor(QSize(1920, 1080)).source, QRect(1800, 1000, 120, 80));
    sink.SetVideoPosition(QRect(3000, 3000, 10, 10), QRect());
    EXPECT_EQ(sink.PlacementFor(QSize(1920, 1080)).source, QRect(0, 0, 1920, 1080));

    // A null destination follows the panel as it is resized.
    sink.SetVideoPosition(QRect(), QRect());
    sink.SetClientSize(QSize(1920, 990));
    EXPECT_EQ(sink.PlacementFor(QSize(1920, 1080)).picture, QRect(80, 0, 1760, 990));

    // Magnify: the middle half of whatever the source is.
    sink.SetMagnify(true);
    EXPECT_EQ(sink.PlacementFor(QSize(1920, 1080)).source, QRect(480, 270, 960, 540));
}

TEST(VideoPanel, APositionWithoutDestinationFollowsThePanelThroughEveryResize)
{
    // A view placed while it covers the screen, then given back its normal size and enlarged
    // again: the picture fills the panel it has each time. A destination of its own stays put.
    const QSize video(640, 360);
    const RECT zoom {160, 90, 480, 270};
    const RECT own {10, 10, 330, 190};
    const QSize fullScreen(1918, 936), normal(646, 363);
    struct Case {
        const char* name;
        const RECT* source;
        const RECT* destination;
        QRect shownSource;
        QRect inNormal;     // where the picture goes in the normal-size panel
        QRect inFullScreen; // and in the enlarged one
    };
    const Case cases[] = {
        {"whole picture", nullptr, nullptr, {0, 0, 640, 360}, {0, 0, 645, 363}, {127, 0, 1664, 936}},
        {"zoom window", &zoom, nullptr, {160, 90, 320, 180}, {0, 0, 645, 363}, {127, 0, 1664, 936}},
        {"own destination", nullptr, &own, {0, 0, 640, 360}, {10, 10, 320, 180}, {10, 10, 320, 180}},
    };
    for (const Case& c : cases) {
        CVideoPanel panel;
        panel.resize(fullScreen);
        panel.show(); // a hidden widget hears of its new size only when shown
        panel.SetVideoPosition(c.source, c.destination);
        panel.resize(normal);
        EXPECT_EQ(panel.FrameSink()->PlacementFor(video).source, c.shownSource) << c.name;
        EXPECT_EQ(panel.FrameSink()->PlacementFor(video).picture, c.inNormal) << c.name;
        panel.resize(fullScreen);
        EXPECT_EQ(panel.FrameSink()->PlacementFor(video).picture, c.inFullScreen) << c.name;
    }

    // A hidden view moved into place and then placed: its new size counts before it shows.
    CVideoPanel hidden;
    hidden.resize(normal);
    hidden.SetVideoPosition(nullptr, nullptr);
    EXPECT_EQ(hidden.FrameSink()->PlacementFor(video).picture, QRect(0, 0, 645, 363));
}

TEST(VideoFrameSink, PicturesFromManyThreadsReachThePanelOnce)
{
    CVideoPanel panel;
    panel.resize(64, 48);
    panel.show();
    auto sink = panel.FrameSink();
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([sink, t] {
            for (int i = 0; i < 200; ++i) {
                QImage image(64, 48, QImage::Format_RGB32);
                image.fill(QColor(t * 60, i % 256, 0));
                sink->Present({image, QRect(0, 0, 64, 48), QSize(64, 48)});
            }
        });
    for (std::thread& producer : producers)
        producer.join();
    QCoreApplication::processEvents();
    const CVideoFrameSink::Statistics stats = sink->Stats();
    EXPECT_EQ(stats.presented, 800u);
    EXPECT_EQ(stats.presented, stats.painted + stats.superseded); // each shown or replaced, never both
    EXPECT_GE(stats.painted, 1u);
    EXPECT_TRUE(panel.HasPicture());
    panel.ClearPicture();
    EXPECT_FALSE(panel.HasPicture());
}

class Window : public QObject {
public:
    int notifications = 0;
    bool event(QEvent* e) override
    {
        if (e->type() != static_cast<QEvent::Type>(WM_USER_MEDIA_EVENT))
            return QObject::event(e);
        ++notifications;
        return true;
    }
};

TEST(MediaEventQueue, NotifiesPerEventDrainsInOrderAndStopsAtItsCapacity)
{
    Window window;
    CMediaEventQueue queue;
    queue.SetNotifyWindow(&window, WM_USER_MEDIA_EVENT, 0);
    std::thread streaming([&queue] {
        for (int i = 0; i < 300; ++i)
            queue.Notify(i % 2 ? EC_COMPLETE : EC_ERRORABORT, i, 0);
    });
    streaming.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.notifications, int(CMediaEventQueue::kCapacity));
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    for (std::size_t i = 0; i < CMediaEventQueue::kCapacity; ++i) {
        ASSERT_EQ(queue.GetEvent(&code, &p1, &p2, 0), S_OK);
        EXPECT_EQ(p1, LONG_PTR(i));
        EXPECT_EQ(code, i % 2 ? EC_COMPLETE : EC_ERRORABORT);
        EXPECT_EQ(queue.FreeEventParams(code, p1, p2), S_OK);
    }
    EXPECT_EQ(queue.GetEvent(&code, &p1, &p2, 0), E_ABORT);
    EXPECT_EQ(queue.GetEvent(&code, &p1, &p2, 20), E_ABORT); // waited, nothing came

    // Without a window the events still queue, and nothing is posted.
    queue.SetNotifyWindow(nullptr, 0, 0);
    queue.Notify(EC_COMPLETE, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.notifications, int(CMediaEventQueue::kCapacity));
    EXPECT_EQ(queue.GetEvent(&code, &p1, &p2, 0), S_OK);
}

} // namespace
