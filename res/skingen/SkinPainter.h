#pragma once
// Shared drawing vocabulary of the skin generator: the palette, bevelled panels, text and the
// vector glyphs that the buttons carry.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

namespace skin {

// Palette: a dark graphite body with a cool blue accent.
inline const QColor kWindowTop(0x25, 0x28, 0x2F);
inline const QColor kWindowBottom(0x14, 0x16, 0x1A);
inline const QColor kTitleTop(0x30, 0x34, 0x3D);
inline const QColor kTitleBottom(0x1B, 0x1E, 0x24);
inline const QColor kPanel(0x1D, 0x20, 0x26);
inline const QColor kPanelBorder(0x34, 0x38, 0x42);
inline const QColor kWell(0x0A, 0x0B, 0x0D);
inline const QColor kBandTop(0x33, 0x37, 0x40);
inline const QColor kBandBottom(0x1C, 0x1E, 0x23);
inline const QColor kTray(0x16, 0x18, 0x1C);
inline const QColor kLabelSlot(0x44, 0x3C, 0x3A); // the rate and zoom labels' own background
inline const QColor kGlyph(0xC9, 0xCE, 0xD6);
inline const QColor kGlyphHover(0xFF, 0xFF, 0xFF);
inline const QColor kMuted(0x7E, 0x86, 0x93);
inline const QColor kAccent(0x00, 0x93, 0xC6);
inline const QColor kAccentLight(0x3C, 0xC4, 0xF2);
inline const QColor kDanger(0xC8, 0x34, 0x3A);

// Title bar height of the main window (the tabs of the right column start below it).
constexpr int kTitleHeight = 54;

enum ButtonState { Normal = 0, Hover = 1, Pressed = 2 };

// Glyph painters draw into a square-ish box in the given colour.
using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;

QFont uiFont(qreal pixelSize, bool bold = false);
void setupPainter(QPainter& p);

QLinearGradient verticalGradient(const QRectF& r, const QColor& top, const QColor& bottom);
void fillVertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, qreal radius = 0);
// A recessed well: dark fill, shadow on the top edge, light on the bottom edge.
void drawWell(QPainter& p, const QRectF& r, qreal radius, const QColor& fill = kWell);
// A raised bezel frame around a rectangle (the views, the lists).
void drawBezel(QPainter& p, const QRectF& inner, int thickness = 2);
void drawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QColor& color,
    Qt::Alignment align = Qt::AlignCenter);

// A horizontal strip of `frames` frames, each the base picture with one state painted on it.
QImage buttonStrip(const QImage& base, int frames, const std::function<void(QPainter&, const QRectF&, int)>& paint);

// Glyphs.
void glyphFolder(QPainter& p, const QRectF& r, const QColor& c);
void glyphPrinter(QPainter& p, const QRectF& r, const QColor& c);
void glyphCamera(QPainter& p, const QRectF& r, const QColor& c);
void glyphGear(QPainter& p, const QRectF& r, const QColor& c);
void glyphClock(QPainter& p, const QRectF& r, const QColor& c);
void glyphMinimize(QPainter& p, const QRectF& r, const QColor& c);
void glyphMaximize(QPainter& p, const QRectF& r, const QColor& c);
void glyphClose(QPainter& p, const QRectF& r, const QColor& c);
void glyphPlay(QPainter& p, const QRectF& r, const QColor& c);
void glyphPause(QPainter& p, const QRectF& r, const QColor& c);
void glyphRewind(QPainter& p, const QRectF& r, const QColor& c);
void glyphFastForward(QPainter& p, const QRectF& r, const QColor& c);
void glyphPlus(QPainter& p, const QRectF& r, const QColor& c);
void glyphMinus(QPainter& p, const QRectF& r, const QColor& c);
void glyphZoom(QPainter& p, const QRectF& r, const QColor& c, int sign); // sign: +1, -1, 0 none
void glyphFullScreen(QPainter& p, const QRectF& r, const QColor& c);
void glyphSwap(QPainter& p, const QRectF& r, const QColor& c);
void glyphDashCam(QPainter& p, const QRectF& r, const QColor& c);
void glyphMapPin(QPainter& p, const QRectF& r, const QColor& c);
void glyphList(QPainter& p, const QRectF& r, const QColor& c);
void glyphSpeaker(QPainter& p, const QRectF& r, const QColor& c);
void glyphSatellite(QPainter& p, const QRectF& r, const QColor& c);
void glyphTarget(QPainter& p, const QRectF& r, const QColor& c);
void glyphGauge(QPainter& p, const QRectF& r, const QColor& c);

} // namespace skin
