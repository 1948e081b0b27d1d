#include "VideoViewBase.h"

#include "app/SkinImage.h"

#include "platform/WindowMessages.h"

#include <QMouseEvent>
#include <QPainter>

CVideoViewBase::CVideoViewBase(QWidget* parent) : CVideoPanel(parent)
{
    setMouseTracking(true); // moves without a button are passed on as hovers
}

CVideoViewBase::~CVideoViewBase() = default;

void CVideoViewBase::Attach(CSkinImage* idlePicture, int number, CMediaPlayer* player)
{
    m_idlePicture = idlePicture;
    m_viewNumber = number;
    m_player = player;
    update();
}

void CVideoViewBase::SetStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

MediaState CVideoViewBase::PlayerState() const
{
    return m_player ? m_player->State() : MediaState::NoMedia;
}

bool CVideoViewBase::ShowsIdlePicture() const
{
    return m_idlePicture && IdleInState(PlayerState());
}

void CVideoViewBase::paintEvent(QPaintEvent* event)
{
    if (!ShowsIdlePicture()) {
        CVideoPanel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black); // a picture that cannot be loaded leaves the view black
    // Over the whole view as it is now: the skin draws each picture for the view that has it
    // in the normal layout, but a swap or full screen gives the view another place and size.
    // Scaled smoothly: the picture's text and lines stay whole, enlarged or shrunk.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_idlePicture->StretchDraw(&painter, 0, 0, width(), height(), 0);
}

void CVideoViewBase::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint = event->position().toPoint();
    m_dragging = true; // the widget keeps the moves coming while the button is held
}

void CVideoViewBase::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        const QPoint delta = point - m_pressPoint;
        m_pressPoint = point;
        PostMessage(parent(), WM_USER_PAN_VIDEO, static_cast<WPARAM>(static_cast<LPARAM>(delta.x())), delta.y());
    } else if (!m_stretch) {
        emit hovered(point);
    }
}

void CVideoViewBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    update();
}

void CVideoViewBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    bool toggle = false;
    if (!TakesDoubleClick(PlayerState(), &toggle))
        return;
    if (toggle)
        SendMessage(parent(), WM_USER_TOGGLE_FULLSCREEN, m_stretch ? 0 : 1, m_viewNumber);
    update();
}
