// The G-sensor graph drawn into an image and probed where the traces, the cursor and the
// value texts must be.

#include "player/GSensorGraph.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(128, 128, 255);
const QColor kWhite(255, 255, 255);

QImage Draw(CGSensorGraph& graph)
{
    graph.resize(646, 130);
    QImage image(graph.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    graph.DoPaint(painter);
    return image;
}

int CountColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

TEST(GSensorGraph, SixHundredSamplesFillOnePageAndTheCursorFollows)
{
    // X at +1 g, Y at -1 g, Z at +0.5 g: three flat traces at y 30, 70 and 40.
    std::vector<GSensorSample> samples(600, GSensorSample(1.0f, -1.0f, 0.5f));
    CGSensorGraph graph(&samples);
    graph.UpdateLayout();
    EXPECT_EQ(graph.SamplesPerPage(), 601u);
    graph.SetCurrentSample(300);
    const QImage image = Draw(graph);

    // The last sample (599) lands at x 20 + 599 * 600 / 601 = 618; nothing is drawn beyond it.
    EXPECT_EQ(image.pixelColor(618, 30), kRed);
    EXPECT_EQ(image.pixelColor(618, 70), kGreen);
    EXPECT_EQ(image.pixelColor(618, 40), kBlue);
    EXPECT_NE(image.pixelColor(619, 40), kBlue);
    // The vertical axis is drawn again over the traces' start at x 20.
    EXPECT_EQ(image.pixelColor(20, 30), QColor(160, 160, 160));
    EXPECT_EQ(image.pixelColor(21, 30), kRed);
    // Cursor 300 at x 20 + 300 * 600 / 601 = 319, over the traces, from y 10 to 90.
    for (int y : {10, 30, 40, 60, 90})
        EXPECT_EQ(image.pixelColor(319, y), kWhite) << y;
    EXPECT_NE(image.pixelColor(318, 60), kWhite);
    EXPECT_NE(image.pixelColor(320, 60), kWhite);
    // The three values are written in their colours, one per third of the strip.
    EXPECT_GT(CountColour(image, QRect(20, 105, 200, 13), kRed), 3);
    EXPECT_GT(CountColour(image, QRect(220, 105, 200, 13), kGreen), 3);
    EXPECT_GT(CountColour(image, QRect(420, 105, 200, 13), kBlue), 3);
    EXPECT_EQ(CountColour(image, QRect(20, 105, 200, 13), kGreen), 0);
    // Grid in grey, background dark.
    EXPECT_EQ(image.pixelColor(400, 10), QColor(160, 160, 160));
    EXPECT_EQ(image.pixelColor(640, 100), QColor(28, 28, 28));
}

TEST(GSensorGraph, ValueTextsShowTheCursorSampleOrZero)
{
    EXPECT_EQ(CGSensorGraph::ValueText('X', 1.0f), QStringLiteral("X=+1.00"));
    EXPECT_EQ(CGSensorGraph::ValueText('Y', -0.5f), QStringLiteral("Y=-0.50"));
    EXPECT_EQ(CGSensorGraph::ValueText('Z', 0.25f), QStringLiteral("Z=+0.25"));
    EXPECT_EQ(CGSensorGraph::ValueText('X', 0.0f), QStringLiteral("X=+0.00"));

    // One sample: traces from the zero point to (20,30), (20,60) and (20,45).
    std::vector<GSensorSample> samples {GSensorSample(1.0f, -0.5f, 0.25f)};
    CGSensorGraph graph(&samples);
    graph.UpdateLayout();
    QImage image = Draw(graph);
    EXPECT_EQ(image.pixelColor(20, 25), QColor(160, 160, 160)); // axis over cursor and traces
    EXPECT_EQ(image.pixelColor(21, 30), QColor(160, 160, 160)); // no trace goes right of x 20
    EXPECT_EQ(CountColour(image, QRect(21, 0, 600, 100), kRed), 0);

    // Empty and out-of-range cursors draw only the grid and the cursor, without crashing.
    samples.clear();
    graph.UpdateLayout();
    graph.SetCurrentSample(5000);
    image = Draw(graph);
    EXPECT_EQ(CountColour(image, QRect(21, 0, 600, 100), kRed), 0);
}
