// Zoom steps, source rectangles and pan limits of an enlarged picture, and the full-screen
// layout on a monitor.

#include "player/ScreenLayout.h"
#include "player/VideoZoom.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoZoomTest, ThirtyThreeStepsFromTheFitThenTheLimit)
{
    CVideoZoom zoom;
    zoom.Fit(QSize(1920, 1080), 646);
    // The fit is about 646 / 1920.
    EXPECT_EQ(zoom.FitFactor(), 0.33645832538604736);
    zoom.ZoomOut();
    EXPECT_EQ(zoom.Zoom(), zoom.FitFactor()) << "zooming out stops at the fit";
    for (int i = 0; i < 33; ++i)
        zoom.ZoomIn();
    // Each step adds 0.05: 0.33646 + 33 × 0.05 = 1.98646. The next step would pass 2.0, so it
    // stops at 2.0.
    EXPECT_NEAR(zoom.Zoom(), 1.98645835, 1e-8);
    EXPECT_LT(zoom.Zoom(), 2.0);
    EXPECT_EQ(zoom.ZoomText(), QStringLiteral("1.99x"));
    zoom.ZoomIn();
    EXPECT_EQ(zoom.Zoom(), 2.0);
    zoom.ZoomIn();
    EXPECT_EQ(zoom.Zoom(), 2.0);
}

TEST(VideoZoomTest, ZoomInNeverShrinksAPictureThatFitsAboveTheLimit)
{
    CVideoZoom zoom;
    // A 320-pixel width in 1910 fits at 5.97, above the 2.0 limit, so neither zoom direction moves
    // off the fit.
    zoom.Fit(QSize(320, 240), 1910); // fit 5.97
    const double fit = zoom.FitFactor();
    ASSERT_GT(fit, 2.0);
    zoom.ZoomIn();
    EXPECT_EQ(zoom.Zoom(), fit);
    zoom.ZoomOut();
    EXPECT_EQ(zoom.Zoom(), fit);
}

TEST(VideoZoomTest, SourceRectangleAndPanLimits)
{
    CVideoZoom zoom;
    zoom.Fit(QSize(1920, 1080), 646);
    // At the fit the width fills the view; the height is cut to what the view shows.
    EXPECT_EQ(zoom.SourceRect(QSize(646, 363)), (RECT {0, 1, 1920, 1079}));
    while (zoom.Zoom() < 2.0)
        zoom.ZoomIn();
    // At 2.0 the rectangle is half the view, centred on (960, 540).
    EXPECT_EQ(zoom.SourceRect(QSize(646, 363)), (RECT {799, 450, 1121, 630}));
    // Dragging far past the border stops there and the stored pan is cut back.
    zoom.Pan(-5000, 5000);
    EXPECT_EQ(zoom.SourceRect(QSize(646, 363)), (RECT {1598, 0, 1920, 180}));
    // The pan is cut to the distance from the centre to the edge: 1920 − 1121 = 799 and 450 above.
    EXPECT_EQ(zoom.PanOffset(), (POINT {799, -450}));
    zoom.Pan(100, -100);
    // A positive x pan moves the source rectangle left, and a negative y pan moves it down.
    EXPECT_EQ(zoom.SourceRect(QSize(646, 363)), (RECT {1498, 100, 1820, 280}));
}

TEST(VideoZoomTest, UnknownSizesNeverDivideByZero)
{
    CVideoZoom zoom;
    // A zero size gives a zero factor and an empty rectangle.
    EXPECT_EQ(CVideoZoom::FitZoom(646, 0), 0.0);
    zoom.Fit(QSize(0, 0), 646);
    EXPECT_EQ(zoom.SourceRect(QSize(646, 363)), (RECT {0, 0, 0, 0}));
}

TEST(ScreenLayoutTest, FullScreenBandIsCentredAtTheBottom)
{
    const QSize monitor(1920, 1080);
    const QPoint origin = CScreenLayout::BandOrigin(true, monitor);
    EXPECT_EQ(origin, QPoint(632, 990));
    EXPECT_EQ(CScreenLayout::BandControlRect(1025, origin).topLeft(), QPoint(1141, 1029));
    EXPECT_EQ(CScreenLayout::BandControlRect(1025, origin).size(), QSize(39, 33));
    EXPECT_EQ(CScreenLayout::BandOrigin(false, monitor), QPoint(10, 555));
    EXPECT_EQ(CScreenLayout::BandControlRect(1012, QPoint(10, 555)), QRect(42, 570, 595, 13));
    // Controls 1027 and 1028 share one place, and 1011 has none in the band.
    EXPECT_EQ(CScreenLayout::BandControlRect(1027, origin), CScreenLayout::BandControlRect(1028, origin));
    EXPECT_TRUE(CScreenLayout::BandControlRect(1011, origin).isNull());
    EXPECT_EQ(CScreenLayout::CaptionButtonRect(1002, true, monitor), QRect(1869, 5, 35, 33));
    EXPECT_EQ(CScreenLayout::CaptionButtonRect(1001, false, monitor), QRect(906, 5, 31, 33));
    const RECT single = CScreenLayout::SingleViewRect(monitor);
    // In full screen, the single view ends at y 990, where the band begins.
    EXPECT_EQ(single, (RECT {2, 54, 1920, 990}));
    EXPECT_EQ(single.Width(), 1918);
    EXPECT_EQ(single.Height(), 936);
}

} // namespace
