/*
 * Paints a skin button as one frame of a resource-manager image and keeps a tooltip of its own.
 * The base class's event filter calls DrawItem for each paint and OnButtonEvent for every other
 * event. The first mouse move sets m_bTracking and a Leave event clears it, and each change
 * repaints at once so that FrameToDraw picks the hover or normal frame.
 */
#include "app/SkinButton.h"

#include "app/ResourceManager.h"
#include "app/SkinImage.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

CSkinButton::CSkinButton(QObject* parent) : CSkinButtonBase(parent) {}

CSkinButton::~CSkinButton() = default;

bool CSkinButton::SubclassWindow(QAbstractButton* button)
{
    if (!CSkinButtonBase::SubclassWindow(button))
        return false;
    // Moves must arrive without a button held, so that hovering can be seen.
    button->setMouseTracking(true);
    return true;
}

bool CSkinButton::SetImageIndex(int normalFrame, int pressedFrame)
{
    m_nNormalFrame = normalFrame;
    m_nPressedFrame = pressedFrame;
    if (!IsWindow())
        return false;
    RedrawWindow();
    return true;
}

void CSkinButton::SetTooltipText(const QString& text, bool activate)
{
    if (text.isNull())
        return;
    if (!m_bTooltipCreated) {
        m_bTooltipCreated = true;
        m_bTooltipActive = false;
    }
    // The tool rectangle is taken once, on the first call that has a button; later resizes do not
    // change it.
    if (!m_bTooltipHasTool && IsWindow()) {
        m_rcTool = m_hWnd->rect();
        m_bTooltipHasTool = true;
    }
    m_strTooltip = text;
    m_bTooltipActive = activate;
}

int CSkinButton::FrameToDraw(unsigned itemState, unsigned frameCount) const
{
    // The press is only shown under the mouse: a button held down by the keyboard while the mouse
    // is elsewhere draws the normal frame.
    if (!m_bTracking)
        return m_nNormalFrame;
    if (itemState & ODS_SELECTED)
        return m_nPressedFrame;
    // With 2 frames, a hovered button that is not pressed draws m_nNormalFrame; only a 3-frame
    // image has a hover frame.
    return frameCount == 3 ? m_nHoverFrame : m_nNormalFrame;
}

void CSkinButton::DrawItem(const DRAWITEMSTRUCT& dis)
{
    CSkinImage* image = GetResourceManager()->GetImage(m_nImageId);
    // With no image nothing is painted, because the base class consumes the paint event.
    if (!image)
        return;
    image->Draw(dis.hDC, dis.rcItem.left(), dis.rcItem.top(), FrameToDraw(dis.itemState, image->m_frameCount));
}

bool CSkinButton::OnButtonEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        OnMouseMessage(event);
        break;
    case QEvent::Leave:
        OnMouseLeave();
        break;
    case QEvent::ToolTip:
        return OnToolTip(event);
    default:
        break;
    }
    // The button's own handling always follows.
    return false;
}

void CSkinButton::OnMouseMessage(QEvent* event)
{
    // Only the first move after entering repaints; later moves do nothing.
    if (event->type() != QEvent::MouseMove || m_bTracking)
        return;
    // The leave event is always delivered to a widget that the mouse entered.
    m_bTracking = true;
    RedrawWindow();
}

void CSkinButton::OnMouseLeave()
{
    m_bTracking = false;
    RedrawWindow();
}

bool CSkinButton::OnToolTip(QEvent* event)
{
    auto* help = static_cast<QHelpEvent*>(event);
    if (m_bTooltipActive && m_bTooltipHasTool && !m_strTooltip.isEmpty() && m_rcTool.contains(help->pos()))
        QToolTip::showText(help->globalPos(), m_strTooltip, m_hWnd, m_rcTool);
    else
        QToolTip::hideText();
    // Returning true consumes the event, so the button's own tooltip is never shown, even when
    // ours is hidden.
    return true;
}
