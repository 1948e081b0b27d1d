#include "player/ScreenLayout.h"

#include <array>

namespace {

constexpr std::array kBandControls {
    BandControl {1012, 32, 15, 595, 13}, // position bar
    BandControl {1026, 51, 48, 23, 26},  // Rewind
    BandControl {1027, 74, 48, 23, 26},  // Play
    BandControl {1028, 74, 48, 23, 26},  // Pause (Play's place; one of them shows)
    BandControl {1030, 97, 48, 23, 26},  // FastForward
    BandControl {1032, 131, 50, 16, 20}, // Speed-
    BandControl {1034, 147, 51, 29, 18}, // rate label
    BandControl {1031, 176, 50, 16, 20}, // Speed+
    BandControl {1016, 214, 50, 16, 20}, // ZoomOut (older family)
    BandControl {1033, 232, 51, 30, 18}, // zoom label (older family)
    BandControl {1015, 265, 50, 16, 20}, // ZoomIn (older family)
    BandControl {1037, 393, 39, 39, 33}, // Zoom (newer family)
    BandControl {1038, 433, 39, 39, 33}, // Model
    BandControl {1036, 471, 39, 39, 33}, // Swap
    BandControl {1025, 509, 39, 39, 33}, // FullScreen
    BandControl {1018, 584, 43, 59, 13}, // volume bar
};

struct CaptionButton {
    int id;
    int normalX;
    int fromRight; // full screen: x = monitor width - fromRight
    int width;
};

constexpr std::array kCaptionButtons {
    CaptionButton {1002, 969, 51, 35}, // Close
    CaptionButton {1035, 936, 84, 32}, // Maximize
    CaptionButton {1001, 906, 114, 31}, // Minimize
};
constexpr int kCaptionButtonTop = 5;
constexpr int kCaptionButtonHeight = 33;

} // namespace

std::span<const BandControl> CScreenLayout::BandControls()
{
    return kBandControls;
}

QPoint CScreenLayout::BandOrigin(bool fullScreen, QSize monitor)
{
    if (!fullScreen)
        return kNormalBandOrigin;
    return QPoint(int(unsigned(monitor.width()) / 2) - 328, monitor.height() - 90);
}

QRect CScreenLayout::BandControlRect(int id, QPoint origin)
{
    for (const BandControl& c : kBandControls)
        if (c.id == id)
            return QRect(origin.x() + c.dx, origin.y() + c.dy, c.width, c.height);
    return QRect();
}

QRect CScreenLayout::CaptionButtonRect(int id, bool fullScreen, QSize monitor)
{
    for (const CaptionButton& b : kCaptionButtons)
        if (b.id == id)
            return QRect(fullScreen ? monitor.width() - b.fromRight : b.normalX, kCaptionButtonTop, b.width, kCaptionButtonHeight);
    return QRect();
}

RECT CScreenLayout::SingleViewRect(QSize monitor)
{
    return RECT {2, 54, monitor.width(), monitor.height() - 90};
}
