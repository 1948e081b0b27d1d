/*
 * Holds one picture's zoom factor, its fit factor and a pan offset, and derives the rectangle of
 * video to show. Fit sets the fit factor that ZoomIn and ZoomOut clamp against, and SourceRect
 * pulls the stored pan back inside the picture each time it runs.
 */
#include "player/VideoZoom.h"

#include <algorithm>

double CVideoZoom::FitZoom(int viewWidth, int videoWidth)
{
    // For example, a 640-pixel view over 1280-pixel video gives 0.5.
    return videoWidth > 0 ? double(float(viewWidth) / float(videoWidth)) : 0.0;
}

void CVideoZoom::Fit(QSize videoSize, int viewWidth)
{
    m_videoSize = videoSize;
    m_zoom = m_fitZoom = FitZoom(viewWidth, videoSize.width());
    m_pan = POINT {};
}

void CVideoZoom::ZoomIn()
{
    // With a fit factor of 2.5, the limit is 2.5, so zooming in stays at the fit factor.
    m_zoom = std::min(m_zoom + kZoomStep, std::max(kZoomMax, m_fitZoom));
}

void CVideoZoom::ZoomOut()
{
    m_zoom = std::max(m_zoom - kZoomStep, m_fitZoom);
}

RECT CVideoZoom::SourceRect(QSize client)
{
    const int W = m_videoSize.width(), H = m_videoSize.height();
    if (m_zoom <= 0.0 || W <= 0 || H <= 0)
        return RECT {0, 0, std::max(W, 0), std::max(H, 0)};
    // For example, a 640x360 client at zoom 1.0 over 1280x720 video gives columns 320 to 960; a
    // pan of 400 would reach 1360, so it is cut to 320.
    const int w = int(double(float(client.width())) / m_zoom);
    const int h = int(double(float(client.height())) / m_zoom);
    const int left = std::max(W / 2 - w / 2, 0), top = std::max(H / 2 - h / 2, 0);
    const int right = std::min(W / 2 + w / 2, W), bottom = std::min(H / 2 + h / 2, H);
    if (left + m_pan.x < 0)
        m_pan.x = -left;
    if (right + m_pan.x > W)
        m_pan.x -= right + m_pan.x - W;
    if (top + m_pan.y < 0)
        m_pan.y = -top;
    if (bottom + m_pan.y > H)
        m_pan.y -= bottom + m_pan.y - H;
    return RECT {left + m_pan.x, top + m_pan.y, right + m_pan.x, bottom + m_pan.y};
}

QString CVideoZoom::ZoomText() const
{
    return QString::asprintf("%1.2fx", m_zoom);
}
