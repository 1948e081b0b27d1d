#include "app/XTrackBarCtrl.h"

#include "app/ResourceManager.h"
#include "app/SkinButtonPaint.h"
#include "app/SkinImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr unsigned kWsVisible = 0x10000000;
constexpr unsigned kWsChildVisible = 0x50000000;
// Where the control panel area lies in the normal layout's background picture.
constexpr int kControlPanelX = 10;
constexpr int kControlPanelY = 555;
// The thumb picture (SKINIMG_THUMB) is 13 x 13.
constexpr int kSkinThumbWidth = 13;
// The progress picture sits 3 pixels below the thumb's top.
constexpr int kProgressOffsetY = 3;

bool IsRectEmpty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}
}

CxTrackBarCtrl::CxTrackBarCtrl(QWidget* parent) : QWidget(parent) {}

CxTrackBarCtrl::~CxTrackBarCtrl() = default;

QWidget* CxTrackBarCtrl::Create(QWidget* parent, const RECT& rect, const QString& windowName, unsigned style,
    unsigned exStyle, int id)
{
    return Create(parent, QRectFromRECT(rect), windowName, style, exStyle, id);
}

QWidget* CxTrackBarCtrl::Create(QWidget* parent, const QRect& rect, const QString& windowName, unsigned style,
    unsigned, int id)
{
    if (!parent || m_bCreated)
        return nullptr;
    if (style == 0)
        style = kWsChildVisible;
    CreateChildControl(*this, parent, rect, id);
    setWindowTitle(windowName);
    m_nCtrlId = id;
    m_bCreated = true;
    OnCreate();
    setVisible(style & kWsVisible);
    return this;
}

void CxTrackBarCtrl::OnCreate()
{
    SetThumbWidth(kSkinThumbWidth);
}

void CxTrackBarCtrl::SetRange(std::int64_t minimum, std::int64_t maximum, std::int64_t position)
{
    m_nMin = minimum;
    m_nMax = maximum;
    m_nPos = position;
    UpdateThumbRect();
}

void CxTrackBarCtrl::SetPos(std::int64_t offset, std::int64_t origin)
{
    const std::int64_t base = origin < 0 ? m_nMin : (origin == 0 ? m_nPos : m_nMax);
    std::int64_t position = base + offset;
    if (position < m_nMin)
        position = m_nMin;
    if (position > m_nMax)
        position = m_nMax;
    m_nPos = position;
    UpdateThumbRect();
}

bool CxTrackBarCtrl::GetPos(std::int64_t* position) const
{
    if (m_nMin == m_nMax) {
        *position = 0;
        return false;
    }
    *position = m_nPos;
    return true;
}

void CxTrackBarCtrl::SetThumbWidth(int pixels)
{
    m_nThumbWidth = pixels;
    UpdateThumbRect();
}

void CxTrackBarCtrl::SetStretchOffset(bool stretched, int x, int y)
{
    m_bStretched = stretched;
    m_nStretchX = x;
    m_nStretchY = y;
}

int CxTrackBarCtrl::TrackLength() const
{
    return std::max(0, width() - m_nThumbWidth);
}

void CxTrackBarCtrl::PlaceThumb(int track)
{
    m_rcThumb.top = 0;
    m_rcThumb.bottom = height();
    m_rcThumb.left = static_cast<std::int32_t>((m_nPos * track) / m_nMax);
    m_rcThumb.right = m_rcThumb.left + m_nThumbWidth;
}

void CxTrackBarCtrl::UpdateThumbRect()
{
    const int track = TrackLength();
    if (track == 0 || m_nMax == 0)
        return;
    PlaceThumb(track);
    Refresh();
}

void CxTrackBarCtrl::SetPosFromPoint()
{
    const int track = TrackLength();
    if (track == 0 || m_nMax == 0)
        return;
    // The thumb's centre goes under the pointer.
    int x = m_ptMouse.x - m_nThumbWidth / 2;
    x = std::min(x, track);
    x = std::max(x, 0);
    const std::int64_t position = (static_cast<std::int64_t>(x) * m_nMax) / track;
    if (position == m_nPos)
        return;
    m_nPos = position;
    PlaceThumb(track);
    Refresh();
}

void CxTrackBarCtrl::Refresh()
{
    if (m_bCreated)
        update();
}

bool CxTrackBarCtrl::event(QEvent* event)
{
    if (event->type() == static_cast<QEvent::Type>(WM_XTRACKBAR_REPEAT)) {
        OnRepeat();
        return true;
    }
    return QWidget::event(event);
}

void CxTrackBarCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown({event->position().toPoint().x(), event->position().toPoint().y()});
}

void CxTrackBarCtrl::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove({event->position().toPoint().x(), event->position().toPoint().y()});
}

void CxTrackBarCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp({event->position().toPoint().x(), event->position().toPoint().y()});
}

void CxTrackBarCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_repeatTimer.timerId()) {
        PostMessage(this, WM_XTRACKBAR_REPEAT, 0, 0);
        return;
    }
    QWidget::timerEvent(event);
}

void CxTrackBarCtrl::OnLButtonDown(POINT point)
{
    if (m_bDragging)
        return;
    m_ptMouse = point;
    SetPosFromPoint();
    // The widget keeps the mouse while the button is held, so the drag follows it anywhere.
    m_bDragging = true;
    m_repeatTimer.start(static_cast<int>(m_nRepeatInterval), this);
    m_nTimerId = IDT_XTRACKBAR_REPEAT;
}

void CxTrackBarCtrl::OnMouseMove(POINT point)
{
    // Applied at the next timer tick, at most once per interval.
    if (m_bDragging)
        m_ptMouse = point;
}

void CxTrackBarCtrl::OnRepeat()
{
    SetPosFromPoint();
    // Ticks that piled up while the UI thread was busy would only repeat the same step.
    QCoreApplication::removePostedEvents(this, WM_XTRACKBAR_REPEAT);
}

void CxTrackBarCtrl::OnLButtonUp(POINT point)
{
    // Only a release that ends a drag begun on the bar moves it and tells the owner; a button
    // pressed elsewhere and let go over the bar is not the user's choice of a position.
    if (!m_bDragging)
        return;
    m_repeatTimer.stop();
    m_nTimerId = 0;
    m_bDragging = false;
    m_ptMouse = point;
    SetPosFromPoint();
    emit notify(m_nCtrlId, XTBN_RELEASED);
}

void CxTrackBarCtrl::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    DoPaint(dc);
}

void CxTrackBarCtrl::DoPaint(QPainter& dc)
{
    DrawChannel(dc, rect());
    if (!IsRectEmpty(m_rcThumb))
        DrawThumb(dc, m_rcThumb);
}

void CxTrackBarCtrl::DrawChannel(QPainter& dc, const QRect& rcClient)
{
    const QPoint inParent = parentWidget() ? mapTo(parentWidget(), rcClient.topLeft()) : rcClient.topLeft();
    CSkinImage* image = GetResourceManager()->GetImage(SKINIMG_CONTROLPANEL);
    if (!image)
        return;
    if (image->IsNull() && !image->Reload())
        return;
    const int sx = m_bStretched ? inParent.x() - m_nStretchX : inParent.x() - kControlPanelX;
    const int sy = m_bStretched ? inParent.y() - m_nStretchY : inParent.y() - kControlPanelY;
    // The picture's point (sx, sy) lands on the bar's top-left corner; the rest is clipped.
    dc.drawPixmap(-sx, -sy, image->Bitmap());
}

void CxTrackBarCtrl::DrawThumb(QPainter& dc, const RECT& rcThumb)
{
    if (CSkinImage* progress = GetResourceManager()->GetImage(SKINIMG_PROGRESS))
        progress->Draw(&dc, rcThumb.left, rcThumb.top + kProgressOffsetY, 0);
    if (CSkinImage* thumb = GetResourceManager()->GetImage(SKINIMG_THUMB))
        thumb->Draw(&dc, rcThumb.left, rcThumb.top, 0);
}
