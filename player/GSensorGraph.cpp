/*
 * Draws the X, Y and Z traces of a sample list as a line graph, with a cursor at the current
 * sample and the cursor's three values written beneath. kTraces pairs each axis with a member
 * pointer into GSensorSample, so one loop draws all three. UpdateLayout must run after the samples
 * change, since it sets the page size that SetCurrentSample, XForIndex and the drawing all divide
 * by.
 */
#include "GSensorGraph.h"

#include "app/ResourceManager.h"

#include <QPainter>

namespace {
const QColor kBackground(28, 28, 28);
const QColor kAxisColour(160, 160, 160);
const QColor kGridColour(160, 160, 160);
const QColor kCursorColour(255, 255, 255);
const QColor kLabelColour(128, 128, 128);

struct Trace {
    char axis;
    float GSensorSample::*value;
    QColor colour;
    QRect textRect; // where the cursor's value of the axis is written
};
const Trace kTraces[] = {
    {'X', &GSensorSample::x, QColor(255, 0, 0), QRect(QPoint(20, 105), QPoint(219, 117))},
    {'Y', &GSensorSample::y, QColor(0, 255, 0), QRect(QPoint(220, 105), QPoint(419, 117))},
    {'Z', &GSensorSample::z, QColor(128, 128, 255), QRect(QPoint(420, 105), QPoint(619, 117))},
};

int YForValue(float value)
{
    return CGSensorGraph::kOriginY - static_cast<int>(value * static_cast<float>(CGSensorGraph::kPixelsPerG));
}
} // namespace

CGSensorGraph::CGSensorGraph(const std::vector<GSensorSample>* samples, QWidget* parent)
    : QWidget(parent), m_samples(samples)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CGSensorGraph::~CGSensorGraph() = default;

void CGSensorGraph::UpdateLayout()
{
    const auto count = static_cast<unsigned>(m_samples ? m_samples->size() : 0);
    // With one slot more than there are samples, every sample lands on the first page: 5 samples
    // give 6 per page and 5/6 + 1 = 1 page, while no samples give 0 pages. The guard keeps the
    // divisor at 1 should count + 1 wrap to 0.
    m_samplesPerPage = count + 1 == 0 ? 1 : count + 1;
    m_pageCount = count / m_samplesPerPage + (count % m_samplesPerPage ? 1 : 0);
    SetCurrentSample(0);
}

void CGSensorGraph::SetCurrentSample(unsigned index)
{
    m_currentSample = index;
    m_currentPage = index / m_samplesPerPage;
    update();
}

QString CGSensorGraph::ValueText(char axis, float value)
{
    // For example, 0.5 gives "X=+0.50"; the sign is always written.
    return QString::asprintf("%c=%+.2f", axis, static_cast<double>(value));
}

int CGSensorGraph::XForIndex(unsigned indexOnPage) const
{
    // Spreads the page's slots over kPageWidth: with 6 per page, slot 3 sits half the width to the
    // right of kOriginX.
    return kOriginX + static_cast<int>(indexOnPage * static_cast<unsigned>(kPageWidth) / m_samplesPerPage);
}

void CGSensorGraph::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    DoPaint(dc);
}

void CGSensorGraph::DoPaint(QPainter& dc)
{
    dc.save();
    DrawGrid(dc);
    DrawTraces(dc);
    DrawCursor(dc);
    dc.setPen(kAxisColour);
    // The vertical axis is drawn again over the cursor, which at slot 0 falls on kOriginX.
    dc.drawLine(kOriginX, 10, kOriginX, 90);
    dc.restore();
}

void CGSensorGraph::DrawGrid(QPainter& dc)
{
    dc.fillRect(rect(), kBackground);
    const int right = kOriginX + kPageWidth;
    dc.setPen(kAxisColour);
    dc.drawLine(kOriginX, kOriginY, right, kOriginY);
    dc.drawLine(kOriginX, 10, kOriginX, 90);
    dc.setPen(kGridColour);
    for (int y : {30, 70, 10, 90})
        dc.drawLine(kOriginX, y, right, y);
    dc.setPen(kLabelColour);
    const char* labels[] = {"+2", "+1", " 0", "-1", "-2"};
    for (int i = 0; i < 5; ++i)
        dc.drawText(QRect(0, 3 + 20 * i, 20, 14), Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(labels[i]));
}

void CGSensorGraph::DrawTraces(QPainter& dc)
{
    if (!m_samples)
        return;
    const std::vector<GSensorSample>& samples = *m_samples;
    const std::size_t first = static_cast<std::size_t>(m_currentPage) * m_samplesPerPage;
    for (const Trace& trace : kTraces) {
        dc.setPen(trace.colour);
        // Each trace starts from the origin, so its first segment rises from zero to the first
        // sample.
        QPoint from(kOriginX, kOriginY);
        for (unsigned i = 0; i < m_samplesPerPage && first + i < samples.size(); ++i) {
            const QPoint to(XForIndex(i), YForValue(samples[first + i].*trace.value));
            dc.drawLine(from, to);
            from = to;
        }
    }
}

void CGSensorGraph::DrawCursor(QPainter& dc)
{
    const int x = XForIndex(m_currentSample - m_currentPage * m_samplesPerPage);
    dc.setPen(kCursorColour);
    dc.drawLine(x, 10, x, 90);
    GSensorSample values;
    // Past the end of the samples, the text shows a default-constructed sample.
    if (m_samples && m_currentSample < m_samples->size())
        values = (*m_samples)[m_currentSample];
    if (QFont* font = GetFont(SKINFONT_LARGE))
        dc.setFont(*font);
    for (const Trace& trace : kTraces) {
        dc.setPen(trace.colour);
        dc.drawText(trace.textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, ValueText(trace.axis, values.*trace.value));
    }
}
