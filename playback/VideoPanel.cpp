#include "playback/VideoPanel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

CVideoPanel::CVideoPanel(QWidget* parent)
    : QWidget(parent), m_sink(std::make_shared<CVideoFrameSink>())
{
    // Every pixel is painted by us (picture and bars), so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_sink->SetClientSize(size());
    m_sink->AttachPanel(this);
}

CVideoPanel::~CVideoPanel()
{
    m_sink->DetachPanel();
}

void CVideoPanel::SetVideoPosition(const RECT* source, const RECT* destination)
{
    // RECT's right and bottom edges are exclusive, as QRect's width and height count.
    const auto toQRect = [](const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); };
    // Without a destination the picture fills the client area whatever size it takes later:
    // a view placed while it covers the screen keeps nothing of that size once it is back in
    // its normal place.
    const QRect src = source ? toQRect(*source) : QRect();
    const QRect dst = destination ? toQRect(*destination) : QRect();
    // A hidden panel hears of a new size only when it is shown again; its size counts now.
    m_sink->SetClientSize(size());
    m_sink->SetVideoPosition(src, dst);
    update();
}

void CVideoPanel::SetMagnify(bool on)
{
    m_sink->SetMagnify(on);
    update();
}

void CVideoPanel::ClearPicture()
{
    m_sink->Clear();
    update();
}

void CVideoPanel::resizeEvent(QResizeEvent* event)
{
    m_sink->SetClientSize(event->size());
    QWidget::resizeEvent(event);
}

void CVideoPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!PaintVideo(painter))
        painter.fillRect(rect(), Qt::black);
}

bool CVideoPanel::PaintVideo(QPainter& painter)
{
    const CVideoFrameSink::Frame frame = m_sink->TakeForPaint();
    if (frame.isNull() || frame.covers.isEmpty())
        return false;
    const CVideoFrameSink::Placement placement = m_sink->PlacementFor(frame.videoSize);
    const QRect target = placement.picture;
    // Black bars around the picture.
    const QRegion bars = QRegion(rect()).subtracted(QRegion(target));
    for (const QRect& bar : bars)
        painter.fillRect(bar, Qt::black);
    if (target.isEmpty())
        return true;
    // The image covers `frame.covers` of the video; pick the part that shows the source.
    const double sx = double(frame.image.width()) / frame.covers.width();
    const double sy = double(frame.image.height()) / frame.covers.height();
    const QRectF part((placement.source.x() - frame.covers.x()) * sx, (placement.source.y() - frame.covers.y()) * sy,
                      placement.source.width() * sx, placement.source.height() * sy);
    if (part.size().toSize() == target.size() && part.topLeft() == QPointF(0, 0)) {
        painter.drawImage(target.topLeft(), frame.image); // converted for us already: a plain copy
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(target), frame.image, part);
    }
    return true;
}
