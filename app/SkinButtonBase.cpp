#include "app/SkinButtonBase.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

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

bool CSkinButtonBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_hWnd)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        // The button is inside its paint event here, so it may be painted on directly.
        QPainter dc(m_hWnd);
        DRAWITEMSTRUCT dis;
        dis.hDC = &dc;
        dis.rcItem = m_hWnd->rect();
        dis.itemState = ItemState();
        DrawItem(dis);
        return true;
    }
    return OnButtonEvent(event);
}
