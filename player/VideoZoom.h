#pragma once
// The zoom of one video picture in its view (older family): the factor (view pixels per video
// pixel), the factor at which the picture's width fits the view, and the pan of the enlarged
// picture. ZoomIn and ZoomOut move in steps of 0.05 between the fit factor and 2.0 (or the
// fit factor when that is larger: zooming in never shrinks the picture).

#include "platform/Win32Types.h"

#include <QSize>
#include <QString>

class CVideoZoom {
public:
    // The step as the recorder's viewer always took it: 0.05 in single precision.
    static constexpr double kZoomStep = double(0.05f);
    static constexpr double kZoomMax = 2.0;

    // viewWidth / videoWidth, each in single precision; 0 for an unknown width.
    static double FitZoom(int viewWidth, int videoWidth);

    // A new picture of videoSize in a view viewWidth wide: zoom at the fit factor, no pan.
    void Fit(QSize videoSize, int viewWidth);
    void ZoomIn();
    void ZoomOut();
    // The picture follows a drag by (dx, dy) view pixels.
    void Pan(int dx, int dy) { m_pan.x -= dx; m_pan.y -= dy; }

    // The part of the video shown in a view of client size: centred, zoomed, panned; the pan
    // is first held inside the picture (and kept so). The whole picture while the zoom or
    // the video size is unknown.
    RECT SourceRect(QSize client);

    double Zoom() const { return m_zoom; }
    double FitFactor() const { return m_fitZoom; }
    POINT PanOffset() const { return m_pan; }
    QSize VideoSize() const { return m_videoSize; }
    // "%1.2fx" of the zoom, for the zoom label.
    QString ZoomText() const;

private:
    QSize m_videoSize;
    double m_zoom = 0.0;
    double m_fitZoom = 0.0;
    POINT m_pan {};
};
