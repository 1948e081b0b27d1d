/*
 * Takes over a button's painting through an event filter. Each Paint event becomes a DrawItem call
 * whose item state is built from the button's down, enabled and focus flags. Other events go to
 * OnButtonEvent. On check boxes and radio buttons, mouse events are moved to the centre of the
 * indicator so that the whole face is clickable. m_hWnd is a QPointer, so a destroyed button reads
 * as null and every helper then does nothing.
 */
#include "app/SkinButtonBase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

CSkinButtonBase::CSkinButtonBase(QObject* parent) : QObject(parent) {}

CSkinButtonBase::~CSkinButtonBase()
{
    UnsubclassWindow();
}

bool CSkinButtonBase::SubclassWindow(QAbstractButton* button)
{
    if (!button || m_hWnd)
        return false;
    m_hWnd = button;
    button->installEventFilter(this);
    // update queues a repaint, so the skin look appears on the next paint cycle.
    button->update();
    return true;
}

QAbstractButton* CSkinButtonBase::UnsubclassWindow()
{
    QAbstractButton* button = m_hWnd;
    if (button) {
        button->removeEventFilter(this);
        button->update();
    }
    m_hWnd = nullptr;
    return button;
}

void CSkinButtonBase::RedrawWindow()
{
    // repaint paints synchronously, unlike Invalidate, which only queues.
    if (m_hWnd)
        m_hWnd->repaint();
}

void CSkinButtonBase::Invalidate()
{
    if (m_hWnd)
        m_hWnd->update();
}

unsigned CSkinButtonBase::ItemState() const
{
    // For example, a held-down button with focus gives ODS_SELECTED | ODS_FOCUS = 0x0011.
    unsigned state = 0;
    if (!m_hWnd)
        return state;
    if (m_hWnd->isDown())
        state |= ODS_SELECTED;
    if (!m_hWnd->isEnabled())
        state |= ODS_DISABLED;
    if (m_hWnd->hasFocus())
        state |= ODS_FOCUS;
    return state;
}

bool CSkinButtonBase::OnButtonEvent(QEvent*)
{
    return false;
}

QPoint CSkinButtonBase::HitPoint() const
{
    QStyle::SubElement element;
    if (qobject_cast<const QCheckBox*>(m_hWnd.data()))
        element = QStyle::SE_CheckBoxClickRect;
    else if (qobject_cast<const QRadioButton*>(m_hWnd.data()))
        element = QStyle::SE_RadioButtonClickRect;
    else
        return QPoint(-1, -1);
    QStyleOptionButton option;
    option.initFrom(m_hWnd);
    option.text = m_hWnd->text();
    const QRect clickRect = m_hWnd->style()->subElementRect(element, &option, m_hWnd);
    return clickRect.isValid() ? clickRect.center() : QPoint(-1, -1);
}

bool CSkinButtonBase::ForwardMouseEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    const QPoint hit = HitPoint();
    // Points outside the button are left alone so the button can see a drag leave and cancel the
    // press. A point already at hit needs no copy.
    if (hit.x() < 0 || !m_hWnd->rect().contains(pos) || pos == hit)
        return false;
    // The same event at a point the button takes, so its own press, release and click
    // handling (signals, focus, check state) works for every point of the button.
    QMouseEvent moved(me->type(), hit, m_hWnd->mapToGlobal(hit), me->button(), me->buttons(), me->modifiers(),
        me->pointingDevice());
    moved.setTimestamp(me->timestamp());
    // sendEvent passes back through this filter; the flag makes the copy skip forwarding and reach
    // OnButtonEvent and the button. Because the original event is consumed, OnButtonEvent sees
    // only the copy.
    m_bForwarding = true;
    QCoreApplication::sendEvent(m_hWnd, &moved);
    m_bForwarding = false;
    return true;
}

bool CSkinButtonBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_hWnd)
        return QObject::eventFilter(watched, event);
    if (!m_bForwarding && ForwardMouseEvent(event))
        return true;
    if (event->type() == QEvent::Paint) {
        // The button is inside its paint event here, so it may be painted on directly.
        QPainter dc(m_hWnd);
        DRAWITEMSTRUCT dis;
        dis.hDC = &dc;
        dis.rcItem = m_hWnd->rect();
        dis.itemState = ItemState();
        DrawItem(dis);
        // Consuming the paint event keeps the button's own style from drawing over the skin.
        return true;
    }
    return OnButtonEvent(event);
}
