#pragma once
// The strip under the large video view that draws the G-sensor readings of the open
// recording: X, Y and Z traces over a grid from +2 g to -2 g, a cursor at the current sample
// and that sample's three values. The whole recording fits on one page: the page's 600 pixels
// span the sample count plus one.

#include "playback/telemetry/GSensorSample.h"

#include <QWidget>

#include <vector>

class QPainter;

class CGSensorGraph : public QWidget {
    Q_OBJECT
public:
    // samples: owned by the telemetry reader and outliving the graph.
    explicit CGSensorGraph(const std::vector<GSensorSample>* samples, QWidget* parent = nullptr);
    ~CGSensorGraph() override;

    // After the sample vector changed: new page geometry, cursor back at sample 0.
    void UpdateLayout();
    void SetCurrentSample(unsigned index);
    unsigned CurrentSample() const { return m_currentSample; }
    unsigned SamplesPerPage() const { return m_samplesPerPage; }

    // Paints the whole client area.
    void DoPaint(QPainter& dc);

    // The value text of one axis: "X=+1.00".
    static QString ValueText(char axis, float value);

    // Geometry: the 0 g line starts at the origin and runs kPageWidth pixels to the right.
    static constexpr int kOriginX = 20;
    static constexpr int kOriginY = 50;
    static constexpr int kPageWidth = 600;
    static constexpr int kPixelsPerG = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawGrid(QPainter& dc);
    void DrawTraces(QPainter& dc);
    void DrawCursor(QPainter& dc);
    int XForIndex(unsigned indexOnPage) const;

    const std::vector<GSensorSample>* m_samples;
    unsigned m_samplesPerPage = 600;
    unsigned m_currentPage = 0;
    unsigned m_pageCount = 0;
    unsigned m_currentSample = 0;
};
