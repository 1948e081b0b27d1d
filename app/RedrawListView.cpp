/*
 * Attaches to one item view and, on each change of its vertical scroll bar's value, repaints the
 * view's viewport at once. Detaching, which destruction also does, drops the connection and the
 * held view.
 */
#include "app/RedrawListView.h"

#include <QAbstractItemView>
#include <QScrollBar>

CRedrawListView::CRedrawListView(QObject* parent) : QObject(parent) {}

CRedrawListView::~CRedrawListView()
{
    UnsubclassWindow();
}

bool CRedrawListView::SubclassWindow(QAbstractItemView* list)
{
    if (!list || m_hWnd)
        return false;
    m_hWnd = list;
    // The list scrolls itself first (the bar's value has been applied when this runs).
    m_scrollConnection =
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, &CRedrawListView::OnVScroll);
    return true;
}

QAbstractItemView* CRedrawListView::UnsubclassWindow()
{
    QAbstractItemView* list = m_hWnd;
    disconnect(m_scrollConnection);
    m_hWnd = nullptr;
    return list;
}

void CRedrawListView::OnVScroll()
{
    // The QPointer reads null once the list has been destroyed, so a late signal repaints nothing.
    if (m_hWnd)
        m_hWnd->viewport()->repaint();
}
