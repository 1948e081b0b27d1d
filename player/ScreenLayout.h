#pragma once
// Where the main window's transport controls, caption buttons and single video view go in
// the normal layout and in full screen on a monitor of a given size. The transport controls
// keep fixed offsets from a band origin: (10, 555) normally, centred at the bottom of the
// monitor in full screen. Pure arithmetic, so the window and the tests share it.

#include "platform/Win32Types.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <span>

struct BandControl {
    int id;
    int dx, dy;        // offset from the band origin
    int width, height;
};

class CScreenLayout {
public:
    static constexpr QPoint kNormalBandOrigin {10, 555};

    // The controls of the band (both families; each window places the ones it has).
    static std::span<const BandControl> BandControls();
    static QPoint BandOrigin(bool fullScreen, QSize monitor);
    // Rectangle of a band control for the origin; null for an id not in the band.
    static QRect BandControlRect(int id, QPoint origin);
    // Close (1002), Maximize (1035) and Minimize (1001) at the top; null for other ids.
    static QRect CaptionButtonRect(int id, bool fullScreen, QSize monitor);
    // The single view in full screen: 2 pixels from the left, 54 from the top, the bottom
    // 90 pixels left to the band.
    static RECT SingleViewRect(QSize monitor);
};
