/*
 * Passes pictures from producer threads to the panel under one mutex. Present swaps in the newest
 * frame and posts at most one queued repaint, which TakeForPaint clears when the panel paints, so
 * frames arriving in between only replace the held one and count as superseded. The geometry
 * setters store the zoom window, destination, client size and magnify flag, and PlacementFor
 * combines them with a picture's native size into the part shown and its letterboxed rectangle.
 */
#include "playback/VideoFrameSink.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QWidget>

void CVideoFrameSink::Present(Frame frame)
{
    // Declared before the lock, so it is destroyed after the lock is released and the old image is
    // freed outside the mutex.
    Frame previous;
    QMutexLocker lock(&m_mutex);
    previous = std::move(m_frame); // released after the lock, outside the producer's hot path
    m_frame = std::move(frame);
    ++m_stats.presented;
    // The repaint already posted will paint this newer frame, so no second one is queued.
    if (m_repaintPending) {
        ++m_stats.superseded;
        return;
    }
    if (m_panel) {
        m_repaintPending = true;
        // Queued: the producer only posts; the panel is alive while m_panel is set, and Qt
        // drops the call if the panel is deleted before it runs.
        QWidget* panel = m_panel;
        QMetaObject::invokeMethod(panel, [panel] { panel->repaint(); }, Qt::QueuedConnection);
    }
}

void CVideoFrameSink::Clear()
{
    QMutexLocker lock(&m_mutex);
    m_frame = Frame();
    if (m_panel && !m_repaintPending) {
        m_repaintPending = true;
        QWidget* panel = m_panel;
        QMetaObject::invokeMethod(panel, [panel] { panel->repaint(); }, Qt::QueuedConnection);
    }
}

CVideoFrameSink::Frame CVideoFrameSink::CurrentFrame() const
{
    QMutexLocker lock(&m_mutex);
    return m_frame;
}

CVideoFrameSink::Frame CVideoFrameSink::TakeForPaint()
{
    QMutexLocker lock(&m_mutex);
    // Clearing the flag here lets the next Present post a new repaint.
    m_repaintPending = false;
    if (!m_frame.isNull())
        ++m_stats.painted;
    return m_frame;
}

void CVideoFrameSink::SetVideoPosition(const QRect& source, const QRect& destination)
{
    QMutexLocker lock(&m_mutex);
    m_source = source;
    m_destination = destination;
}

void CVideoFrameSink::SetClientSize(const QSize& size)
{
    QMutexLocker lock(&m_mutex);
    m_clientSize = size;
}

void CVideoFrameSink::SetMagnify(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_magnify = on;
}

bool CVideoFrameSink::Magnify() const
{
    QMutexLocker lock(&m_mutex);
    return m_magnify;
}

CVideoFrameSink::Placement CVideoFrameSink::PlacementFor(const QSize& videoSize) const
{
    QMutexLocker lock(&m_mutex);
    Placement placement;
    const QRect whole(QPoint(0, 0), videoSize);
    // A zoom window wholly outside the picture, such as (2000,0,100,100) on 1920x1080, intersects
    // to empty and falls back to the whole picture.
    QRect source = m_source.isNull() ? whole : m_source.intersected(whole);
    if (source.isEmpty())
        source = whole;
    if (m_magnify && !source.isEmpty()) {
        // Our stand-in for the media library's magnify filter: the middle of the picture at
        // twice the size.
        const QSize half(qMax(1, source.width() / 2), qMax(1, source.height() / 2));
        source = QRect(source.x() + (source.width() - half.width()) / 2,
                       source.y() + (source.height() - half.height()) / 2, half.width(), half.height());
    }
    placement.source = source;
    const QRect destination = m_destination.isNull() ? QRect(QPoint(0, 0), m_clientSize) : m_destination;
    placement.picture = Letterbox(source.size(), destination);
    return placement;
}

CVideoFrameSink::Statistics CVideoFrameSink::Stats() const
{
    QMutexLocker lock(&m_mutex);
    return m_stats;
}

QRect CVideoFrameSink::Letterbox(const QSize& source, const QRect& destination)
{
    if (source.isEmpty() || destination.isEmpty())
        return QRect();
    const qint64 sw = source.width(), sh = source.height();
    const qint64 dw = destination.width(), dh = destination.height();
    qint64 w = dw, h = dh;
    // Aspect ratios are compared by cross-multiplying in 64 bits. For 1920x1080 into 1000x1000,
    // 1,080,000 is not above 1,920,000, so h = (1,080,000+960)/1920 = 563 and y = 218.
    if (dw * sh > dh * sw)
        w = qMax<qint64>(1, (dh * sw + sh / 2) / sh); // bars left and right
    else
        h = qMax<qint64>(1, (dw * sh + sw / 2) / sw); // bars above and below
    const int x = destination.left() + static_cast<int>((dw - w) / 2);
    const int y = destination.top() + static_cast<int>((dh - h) / 2);
    return QRect(x, y, static_cast<int>(w), static_cast<int>(h));
}

void CVideoFrameSink::AttachPanel(QWidget* panel)
{
    QMutexLocker lock(&m_mutex);
    m_panel = panel;
    // A flag left from an earlier panel would otherwise block every later repaint.
    m_repaintPending = false;
}

void CVideoFrameSink::DetachPanel()
{
    QMutexLocker lock(&m_mutex);
    m_panel = nullptr;
}
