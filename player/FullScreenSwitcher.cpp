/*
 * Switches a window to cover its monitor and back again. Enter saves the flags, size limits and
 * geometry before changing them, and Leave puts them back. m_active makes a repeated Enter or
 * Leave do nothing, so a second Enter cannot overwrite the saved state with the covering one.
 */
#include "FullScreenSwitcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect CFullScreenSwitcher::MonitorRect(const QWidget& window)
{
    if (QScreen* screen = window.screen())
        return screen->geometry();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    return {};
}

void CFullScreenSwitcher::SetFlags(QWidget& window, Qt::WindowFlags flags)
{
    if (window.windowFlags() == flags)
        return; // changing the flags re-creates the native window: only when they differ
    const bool visible = window.isVisible();
    // Setting the flags hides the window, so a window that was shown is shown again.
    window.setWindowFlags(flags);
    if (visible)
        window.show();
}

void CFullScreenSwitcher::Enter(QWidget& window, const QRect& monitor)
{
    if (m_active)
        return;
    // The grab is released before the new flags re-create the native window.
    ReleaseMouseGrab(window);
    m_active = true;
    m_savedGeometry = window.geometry();
    m_savedFlags = window.windowFlags();
    m_savedMinimum = window.minimumSize();
    m_savedMaximum = window.maximumSize();
    // A plain window without frame: nothing keeps it above other windows.
    SetFlags(window, Qt::Window | Qt::FramelessWindowHint);
    // The size limits are lifted first so the monitor geometry is not clamped to them.
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.setGeometry(monitor);
}

void CFullScreenSwitcher::Leave(QWidget& window)
{
    if (!m_active)
        return;
    ReleaseMouseGrab(window);
    m_active = false;
    SetFlags(window, m_savedFlags);
    window.setMinimumSize(m_savedMinimum);
    window.setMaximumSize(m_savedMaximum);
    window.setGeometry(m_savedGeometry);
}

void CFullScreenSwitcher::ReleaseMouseGrab(QWidget& window)
{
    QWidget* grabber = QWidget::mouseGrabber();
    if (grabber && (grabber == &window || window.isAncestorOf(grabber)))
        grabber->releaseMouse();
}
