#pragma once
// Takes a top-level window over the whole of the monitor it is on and gives it back exactly
// as it was: its window flags, its size limits and its place. The window stays an ordinary
// window (no stay-on-top) while it covers the monitor, and no mouse grab of the window or of
// its children outlives a switch.

#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

class CFullScreenSwitcher {
public:
    // The rectangle of the monitor the window is on (the primary screen's work area when
    // the window has no screen).
    static QRect MonitorRect(const QWidget& window);

    // Saves the window's flags, size limits and geometry, then covers the monitor.
    void Enter(QWidget& window, const QRect& monitor);
    // Restores what Enter saved.
    void Leave(QWidget& window);
    bool IsActive() const { return m_active; }
    // Where the window was before it covered the monitor.
    QRect SavedGeometry() const { return m_savedGeometry; }

    // Lets go of a mouse grab held by the window or one of its children.
    static void ReleaseMouseGrab(QWidget& window);

private:
    static void SetFlags(QWidget& window, Qt::WindowFlags flags);

    bool m_active = false;
    QRect m_savedGeometry;
    Qt::WindowFlags m_savedFlags;
    QSize m_savedMinimum;
    QSize m_savedMaximum;
};
