#pragma once
// Laid over a list in report mode (the recording list, the route and OBD log lists): after
// every vertical scroll the whole list is repainted at once, so no row is left half drawn.

#include <QObject>
#include <QPointer>

#include <QAbstractItemView>

class CRedrawListView : public QObject {
    Q_OBJECT
public:
    explicit CRedrawListView(QObject* parent = nullptr);
    ~CRedrawListView() override;

    // False for a null list or when one is already held.
    bool SubclassWindow(QAbstractItemView* list);
    QAbstractItemView* UnsubclassWindow();
    QAbstractItemView* window() const { return m_hWnd; }

    // The list has scrolled vertically: repaint all of it now.
    void OnVScroll();

private:
    QPointer<QAbstractItemView> m_hWnd;
    QMetaObject::Connection m_scrollConnection;
};
