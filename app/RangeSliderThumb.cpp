/*
 * One thumb of CRangeSliderCtrl. It tracks a left-button drag along its axis and reports it to the
 * slider by posting messages; the slider turns distances into values and places the thumb. Each
 * move during a drag posts THUMBDRAG with the distance from the press point, then THUMBMOVED. The
 * release posts a last THUMBMOVED, then CHANGED. m_nIndex tells the slider which thumb is dragged:
 * 0 for the high thumb, anything else for the low one.
 */
#include "app/RangeSliderThumb.h"

#include "app/SkinButtonPaint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

namespace {
constexpr int kThumbLong = 18;
constexpr int kThumbShort = 10;
constexpr COLORREF kThumbFace = 0xC0C0C0;
}

CRangeSliderThumb::CRangeSliderThumb(QWidget* parent) : QWidget(parent) {}

CRangeSliderThumb::~CRangeSliderThumb() = default;

bool CRangeSliderThumb::Create(QWidget* slider, bool horizontal, int index)
{
    if (!slider || m_bCreated)
        return false;
    // Only 0 marks the high thumb; any other index paints and drags as the low one.
    m_nIndex = static_cast<unsigned char>(index);
    m_bHorizontal = horizontal;
    // Horizontal thumbs are 10 wide and 18 tall, and the slider reads this size back when it
    // places them.
    const QSize size = horizontal ? QSize(kThumbShort, kThumbLong) : QSize(kThumbLong, kThumbShort);
    CreateChildControl(*this, slider, QRect(QPoint(0, 0), size), -1);
    m_bCreated = true;
    OnCreate();
    show();
    return true;
}

void CRangeSliderThumb::OnCreate()
{
    m_penBlack = ColorFromRef(0x000000);
    m_penWhite = ColorFromRef(0xFFFFFF);
    m_penShadow = ColorFromRef(0x808080);
    m_penLight = ColorFromRef(0xDFDFDF);
}

int CRangeSliderThumb::Coordinate(QMouseEvent* event) const
{
    const QPoint p = event->position().toPoint();
    return m_bHorizontal ? p.x() : p.y();
}

void CRangeSliderThumb::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The widget keeps the mouse until the button is released.
    m_nPressCoord = Coordinate(event);
    m_bDragging = true;
}

void CRangeSliderThumb::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging)
        return;
    // The coordinate is local to the thumb, which the slider moves under the mouse, so the
    // distance is the mouse's offset from its grab point and falls back toward zero as the thumb
    // catches up; the slider adds it to the current value.
    const auto distance = static_cast<std::intptr_t>(Coordinate(event) - m_nPressCoord);
    // The signed distance travels in wParam and is cast back through intptr_t, so drags to the
    // left stay negative.
    PostMessage(parentWidget(), WM_RANGESLIDER_THUMBDRAG, static_cast<WPARAM>(distance), m_nIndex);
    // Posted after each drag step so the slider posts CHANGING only when low or high really
    // changed.
    PostMessage(parentWidget(), WM_RANGESLIDER_THUMBMOVED, m_nIndex, 0);
}

void CRangeSliderThumb::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the end of a drag begun on this thumb is reported; a button pressed elsewhere and
    // let go over the thumb changes nothing.
    if (event->button() != Qt::LeftButton || !m_bDragging)
        return;
    // A last THUMBMOVED, posted before CHANGED, reports any change left from the final drag step
    // first.
    PostMessage(parentWidget(), WM_RANGESLIDER_THUMBMOVED, m_nIndex, 0);
    m_bDragging = false;
    repaint();
    // CHANGED carries no index; the slider posts its own CHANGED to its parent with its control
    // id.
    PostMessage(parentWidget(), WM_RANGESLIDER_CHANGED, 0, 0);
}

void CRangeSliderThumb::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    OnPaint(dc);
}

void CRangeSliderThumb::OnPaint(QPainter& dc)
{
    dc.fillRect(rect(), palette().color(QPalette::Button));
    // Vertical thumbs are drawn as the face colour only.
    if (!m_bHorizontal)
        return;
    const int W = width() - 1;
    const int H = height() - 1;
    const bool low = m_nIndex != 0;

    // The body: a rectangle with the corner that faces the other thumb cut off at 45 degrees.
    QPolygon body;
    // For a 10x18 thumb (W 9, H 17), the low thumb loses the triangle above the line from (0,9) to
    // (9,0) and the high thumb the one above the line from (0,0) to (9,9).
    if (low)
        body << QPoint(0, H) << QPoint(0, W) << QPoint(W, 0) << QPoint(W, H);
    else
        body << QPoint(0, H) << QPoint(0, 0) << QPoint(W, W) << QPoint(W, H);
    dc.save();
    dc.setPen(Qt::NoPen);
    dc.setBrush(ColorFromRef(kThumbFace));
    dc.drawPolygon(body, Qt::WindingFill);
    dc.restore();

    // Two edge passes: outer edges white/black, inner edges light/dark grey.
    GdiLinePen pen(dc);
    for (int i = 0; i < 2; ++i) {
        // Pass 1 runs one pixel inside pass 0 and starts its top two pixels lower, so its slanted
        // edge stays parallel to the outer one: (1,9) to (8,2) against (0,9) to (9,0).
        const int x0 = i, top = 2 * i, right = W - i, bottom = H - i;
        pen.MoveTo(x0, bottom);
        // The left edge, and the low thumb's slant, are drawn in the lit colour; the high thumb's
        // slant, the right edge and the bottom are drawn in the dark colour.
        pen.SelectColor(i == 0 ? m_penWhite : m_penLight);
        if (low) {
            pen.LineTo(x0, W);
            pen.LineTo(right, top);
        } else {
            pen.LineTo(x0, top);
        }
        pen.SelectColor(i == 0 ? m_penBlack : m_penShadow);
        if (!low)
            pen.LineTo(right, W);
        pen.LineTo(right, bottom);
        pen.LineTo(x0, bottom);
    }

    // The grip.
    pen.SelectColor(m_penShadow);
    // Three grip lines run from y = W down to two pixels above the bottom, below the cut corner:
    // rows 9 to 15 on an 18-high thumb.
    for (int x : {2, 4, 6}) {
        pen.MoveTo(x, W);
        pen.LineTo(x, height() - 3);
    }
}
