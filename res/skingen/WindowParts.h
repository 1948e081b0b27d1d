#pragma once
// The pictures of the main window: backgrounds, the control band, the readout panel, the idle
// video pictures, the model pictures, the track bar parts and the button strips.

#include "SkinPainter.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <map>

namespace skin {

// Where the control band lies in the normal layout of the window.
constexpr int kBandX = 10;
constexpr int kBandY = 555;
constexpr int kBandWidth = 656;
constexpr int kBandHeight = 90;

QImage drawControlPanel(bool newer);
QImage drawBackground(bool newer);
// One column of the window body without decorations, stretched over the monitor in the
// full-screen layout.
QImage drawStretchBackground(const QImage& background);
QImage drawReadoutPanel(const QImage& background);
QImage drawIdlePicture(int width, int height, bool front);
QImage drawModelPicture(const QImage& background, const QString& modelName);
QImage drawThumb();
QImage drawProgress();

// Every button strip of the skin by bitmap name (without ".bmp").
std::map<QString, QImage> drawButtons(const QImage& olderBackground, const QImage& newerBackground);

// Icons and the recording list's kind pictures.
QImage drawAppIcon(int size);
QImage drawCellIcon(bool active);
QImage drawKindStrip(bool extended);

} // namespace skin
