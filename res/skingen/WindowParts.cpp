/*
 * Renders the bitmaps of a window skin with Qt: the window background, the control band, the
 * readout panel, idle camera pictures, the model plate, the track-bar thumb and groove, and a
 * state strip for each button. drawBackground paints the body and lays the drawControlPanel
 * picture at the band origin. drawStretchBackground, drawReadoutPanel, drawModelPicture and
 * drawButtons all cut their base pixels out of a finished background, so a background has to be
 * drawn before any of them. drawButtons pairs each button's window rectangle with a state painter
 * and hands both to buttonStrip, returning the strips keyed by name.
 */
#include "WindowParts.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace skin {

namespace {

// Window size in pixels; drawBackground fills exactly this, and drawStretchBackground reads the
// column at x = 1021 - 4 = 1017.
constexpr int kWindowWidth = 1021;
constexpr int kWindowHeight = 645;

// Rectangles of the window's fixed places, in window pixels.
const QRect kLargeView(15, 56, 646, 363);
const QRect kGraph(15, 425, 646, 130);
const QRect kRightColumn(672, 84, 338, 552);
const QRect kMapArea(680, 85, 326, 238);
const QRect kSmallView(678, 384, 326, 246);
// Readout panel origin: the map area ends at y 85 + 238 = 323, and the 61-pixel panel copied from
// here ends at 384, where the small view starts.
const QPoint kPanelOrigin(678, 323);

// Places in the control band, in band pixels.
const QRect kSeekGroove(32, 18, 595, 8);
// These groove, tray and slot rectangles are relative to the band picture, not the window; the
// band is later drawn at kBandX, kBandY.
const QRect kVolumeGroove(584, 46, 59, 8);
const QRect kTransportTray(46, 45, 79, 32);
const QRect kSpeedTray(128, 47, 67, 26);
const QRect kRateSlot(147, 51, 29, 18);
const QRect kZoomTray(211, 47, 73, 26);
const QRect kZoomSlot(232, 51, 30, 18);

// Opaque RGB32 prefilled with kWindowBottom, so any pixel a drawing routine leaves untouched shows
// the body's bottom colour.
QImage newImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kWindowBottom);
    return image;
}

// The groove of a track bar: dark rim, a body in the given colours and a light lower lip.
void drawGroove(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, qreal radius)
{
    // Paint order matters: a faint white copy one pixel lower forms the lip, the dark rim at r
    // covers all of it but the bottom row, and the body is inset 0.5 and 1 pixel with a radius 0.5
    // smaller so it stays inside the rim's curve; save and restore leave the caller's pen and
    // brush intact.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawRoundedRect(r.adjusted(0, 1, 0, 1), radius, radius);
    p.setBrush(QColor(0x05, 0x06, 0x07));
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(verticalGradient(r, top, bottom));
    p.drawRoundedRect(r.adjusted(0.5, 1, -0.5, -1), radius - 0.5, radius - 0.5);
    p.restore();
}

void drawCaption(QPainter& p, const QRectF& r, const QString& text)
{
    // Captions are 8-pixel bold muted text with 1 pixel of extra letter spacing, centred in r by
    // drawText's default alignment.
    QFont font = uiFont(8, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    drawText(p, r, text, font, kMuted);
}

} // namespace

// The newer family's band has no zoom tray, zoom slot or ZOOM caption; everything else is
// identical for both families.
QImage drawControlPanel(bool newer)
{
    QImage band = newImage(kBandWidth, kBandHeight);
    QPainter p(&band);
    setupPainter(p);

    // The band is a raised plate; its corners show the window body below it.
    p.fillRect(band.rect(), kWindowBottom);
    // The plate is offset half a pixel so its 1-pixel outline falls on pixel centres; the body
    // fill beforehand is what shows through its 8-pixel rounded corners.
    const QRectF plate(0.5, 0.5, kBandWidth - 1, kBandHeight - 1);
    fillVertical(p, plate, kBandTop, kBandBottom, 8);
    p.setPen(QPen(QColor(255, 255, 255, 34), 1));
    // The top highlight stops 8 pixels short of each end so it stays inside the corner radius.
    p.drawLine(QPointF(8, 1.5), QPointF(kBandWidth - 8, 1.5));
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(plate, 8, 8);

    // Position bar: the played part of the groove (the track bar draws the rest over it).
    drawGroove(p, kSeekGroove, kAccentLight, kAccent, 4);

    // Transport tray and the two small label groups.
    drawWell(p, kTransportTray, 16, kTray);
    // Trays are recessed wells in kTray, while the slots are flat fills of kLabelSlot under the
    // rate and zoom labels.
    drawWell(p, kSpeedTray, 6, kTray);
    p.fillRect(kRateSlot, kLabelSlot);
    // Captions sit just below their trays: the transport tray ends at y 45 + 32 = 77 and its
    // caption starts at 78; the speed tray ends at 73 and its caption starts at 76.
    drawCaption(p, QRectF(kTransportTray.left(), 78, kTransportTray.width(), 10), QStringLiteral("PLAY"));
    drawCaption(p, QRectF(kSpeedTray.left(), 76, kSpeedTray.width(), 10), QStringLiteral("SPEED"));
    if (!newer) {
        drawWell(p, kZoomTray, 6, kTray);
        p.fillRect(kZoomSlot, kLabelSlot);
        drawCaption(p, QRectF(kZoomTray.left(), 76, kZoomTray.width(), 10), QStringLiteral("ZOOM"));
    }

    // Volume: speaker and the played part of its groove.
    glyphSpeaker(p, QRectF(565, 42, 15, 15), kGlyph);
    // The volume groove spans band x 584..643, to the right of the speaker glyph at 565..580.
    drawGroove(p, kVolumeGroove, kAccentLight, kAccent, 4);
    drawCaption(p, QRectF(560, 76, 88, 10), QStringLiteral("VOLUME"));

    // Hairline under the position bar marking quarters of the recording.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int i = 0; i <= 4; ++i) {
        // Five ticks: x = 32 + 6.5 + i * (595 - 13) / 4, i.e. 38.5, 184, 329.5, 475 and 620.5, so
        // the end ticks sit 6.5 pixels, half the 13-pixel thumb, inside each groove end; even
        // ticks reach y 34, odd ones stop at 32.
        const qreal x = kSeekGroove.left() + 6.5 + i * (kSeekGroove.width() - 13) / 4.0;
        p.drawLine(QPointF(x, 30), QPointF(x, i % 2 == 0 ? 34 : 32));
    }
    p.end();
    return band;
}

QImage drawBackground(bool newer)
{
    QImage image = newImage(kWindowWidth, kWindowHeight);
    QPainter p(&image);
    setupPainter(p);

    // The body gradient spans the whole window; everything after paints over parts of it.
    fillVertical(p, QRectF(0, 0, kWindowWidth, kWindowHeight), kWindowTop, kWindowBottom);

    // Title bar with a thin accent line under it.
    // Even where the caption buttons sit, shading only below them: the full-screen layout
    // stretches this column, and the buttons keep their own copy of it.
    QLinearGradient title(0, 0, 0, kTitleHeight);
    // The title stays flat kTitleTop for the first 76 percent and darkens only over the last rows,
    // from about y 41 of 54.
    title.setColorAt(0, kTitleTop);
    title.setColorAt(0.76, kTitleTop);
    title.setColorAt(1, kTitleBottom);
    p.fillRect(QRectF(0, 0, kWindowWidth, kTitleHeight), title);
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(kWindowWidth, 0.5));
    p.setPen(QPen(QColor(0x08, 0x09, 0x0B), 1));
    // Dark bottom edge of the title on pixel row 53; the accent line below is drawn one row
    // higher, on row 52.
    p.drawLine(QPointF(0, kTitleHeight - 0.5), QPointF(kWindowWidth, kTitleHeight - 0.5));
    QLinearGradient accent(0, 0, kWindowWidth, 0);
    // The accent fades from alpha 0 at both ends to 200 between 28 and 72 percent of the width,
    // about x 286 to 735.
    accent.setColorAt(0.0, QColor(0, 0x93, 0xC6, 0));
    accent.setColorAt(0.28, QColor(0, 0x93, 0xC6, 200));
    accent.setColorAt(0.72, QColor(0, 0x93, 0xC6, 200));
    accent.setColorAt(1.0, QColor(0, 0x93, 0xC6, 0));
    p.setPen(QPen(QBrush(accent), 1));
    p.drawLine(QPointF(0, kTitleHeight - 1.5), QPointF(kWindowWidth, kTitleHeight - 1.5));

    // Left column: the large view and the G-sensor graph in their bezels.
    p.fillRect(kLargeView, kWell);
    // Each view is filled with kWell before its bezel, so the inside reads as a dark screen with
    // the frame around it.
    drawBezel(p, kLargeView);
    p.fillRect(kGraph, kWell);
    drawBezel(p, kGraph);

    // Right column: a card holding the list or map, the readout and the small view.
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(kPanel);
    // The card goes down after the left column and before the map area and small view, which then
    // paint over it; the half-pixel inset keeps its 1-pixel border crisp.
    p.drawRoundedRect(QRectF(kRightColumn).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.fillRect(kMapArea, kWell);
    // The map area gets a 1-pixel bezel; the other views use the default thickness of 2.
    drawBezel(p, kMapArea, 1);
    p.fillRect(kSmallView, kWell);
    drawBezel(p, kSmallView);

    // The first painter must end before a second one opens on the same image, since a Qt paint
    // device takes one active painter at a time.
    p.end();

    // The band area is the control panel picture itself, so the track bars, which copy their
    // backgrounds out of that picture, blend in.
    QPainter band(&image);
    // The band picture is drawn in the same family as the background, so newer backgrounds carry a
    // band without the zoom group.
    band.drawImage(kBandX, kBandY, drawControlPanel(newer));
    band.end();
    return image;
}

// Returns a 1 x 645 column, so the caller must pass a full window-sized background.
QImage drawStretchBackground(const QImage& background)
{
    // The right margin of the window body carries only the body's gradients.
    return background.copy(kWindowWidth - 4, 0, 1, kWindowHeight);
}

QImage drawReadoutPanel(const QImage& background)
{
    // The copy only gives the panel its size and format; the gradient, lines, wells and labels are
    // then painted over it.
    QImage panel = background.copy(kPanelOrigin.x(), kPanelOrigin.y(), 326, 61);
    QPainter p(&panel);
    setupPainter(p);
    fillVertical(p, QRectF(0, 0, 326, 61), QColor(0x26, 0x29, 0x30), QColor(0x18, 0x1A, 0x1F));
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(326, 0.5));
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.drawLine(QPointF(0, 60.5), QPointF(326, 60.5));

    // The labels paint black wells of their own over these places.
    drawWell(p, QRectF(22, 15, 100, 30), 2);
    drawWell(p, QRectF(234, 6, 70, 22), 2);
    drawWell(p, QRectF(234, 33, 70, 22), 2);
    glyphGauge(p, QRectF(3, 21, 16, 16), kGlyph);
    drawCaption(p, QRectF(22, 3, 100, 10), QStringLiteral("SPEED"));
    const QFont caption = uiFont(11, true);
    glyphTarget(p, QRectF(150, 9, 16, 16), kAccentLight);
    // The labels are right-aligned in 60-pixel boxes ending at x 228, six pixels before the value
    // wells at 234.
    drawText(p, QRectF(168, 6, 60, 22), QStringLiteral("HDOP"), caption, kGlyph, Qt::AlignRight | Qt::AlignVCenter);
    glyphSatellite(p, QRectF(150, 36, 16, 16), kAccentLight);
    drawText(p, QRectF(168, 33, 60, 22), QStringLiteral("SAT"), caption, kGlyph, Qt::AlignRight | Qt::AlignVCenter);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // A faint vertical divider at x 136.5 separates the speed half from the satellite half.
    p.drawLine(QPointF(136.5, 8), QPointF(136.5, 53));
    p.end();
    return panel;
}

QImage drawIdlePicture(int width, int height, bool front)
{
    QImage image = newImage(width, height);
    QPainter p(&image);
    setupPainter(p);
    // The glow is centred at 46 percent of the height with a radius of 65 percent of the width,
    // fading to near black at the edges.
    const QPointF centre(width / 2.0, height * 0.46);
    QRadialGradient glow(centre, width * 0.65);
    glow.setColorAt(0, QColor(0x20, 0x25, 0x2D));
    glow.setColorAt(1, QColor(0x06, 0x07, 0x09));
    p.fillRect(image.rect(), glow);

    // A road running to the horizon, faint.
    const QPointF vanish(width / 2.0, height * 0.42);
    p.setPen(QPen(QColor(0x3C, 0xC4, 0xF2, 34), 1));
    // Nine rays from the vanishing point, 0.28 widths apart at the bottom; the outer ones at i =
    // ±4 land 1.12 widths from centre, outside the picture, so they leave through the sides.
    for (int i = -4; i <= 4; ++i)
        p.drawLine(vanish, QPointF(width / 2.0 + i * width * 0.28, height));
    for (int i = 1; i <= 6; ++i) {
        // Cross lines at y = v + (h - v) * i² / 36: i = 1 lies 1/36 of the way down, i = 6 lands
        // on the bottom edge, and the squares spread them out toward the viewer.
        const qreal y = vanish.y() + (height - vanish.y()) * (i * i) / 36.0;
        p.drawLine(QPointF(0, y), QPointF(width, y));
    }
    p.setPen(QPen(QColor(255, 255, 255, 20), 1));
    p.drawLine(QPointF(0, vanish.y()), QPointF(width, vanish.y()));

    // Scale against a 363-pixel reference: for 646 x 363 the unit is 1, for 326 x 246 it is 246 /
    // 363, about 0.68.
    const qreal unit = qMin(width, height) / 363.0;
    const QRectF badge(centre.x() - 46 * unit, centre.y() - 46 * unit, 92 * unit, 92 * unit);
    // Pen widths and font sizes are clamped from below (1.5 pixels, 12, 10) so a small picture
    // stays legible.
    p.setPen(QPen(QColor(0x3C, 0xC4, 0xF2, 110), qMax<qreal>(1.5, 2 * unit)));
    p.setBrush(QColor(0x0B, 0x0D, 0x10, 220));
    p.drawEllipse(badge);
    // The camera glyph fills the badge inset by 22 units, a 48-unit square.
    glyphCamera(p, badge.adjusted(22 * unit, 22 * unit, -22 * unit, -22 * unit), QColor(0xD5, 0xDA, 0xE2));

    const QString title = front ? QStringLiteral("FRONT CAMERA") : QStringLiteral("REAR CAMERA");
    QFont titleFont = uiFont(qMax<qreal>(12, 22 * unit), true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 3 * unit + 1);
    drawText(p, QRectF(0, badge.bottom() + 14 * unit, width, 30 * unit + 6), title, titleFont, QColor(0xE4, 0xE8, 0xEE));
    drawText(p, QRectF(0, badge.bottom() + 46 * unit, width, 22 * unit + 6), QStringLiteral("No recording"),
        uiFont(qMax<qreal>(10, 14 * unit)), kMuted);

    // Corner marks of a viewfinder.
    p.setPen(QPen(QColor(255, 255, 255, 70), qMax<qreal>(1.5, 2 * unit)));
    // Viewfinder marks: a 16-unit margin and 26-unit arms; dx and dy point each arm inward, so the
    // top-left arms go right and down and the bottom-right arms go left and up.
    const qreal m = 16 * unit;
    const qreal arm = 26 * unit;
    const QRectF frame(m, m, width - 2 * m, height - 2 * m);
    const QPointF corners[4] = {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()};
    const int dx[4] = {1, -1, -1, 1};
    const int dy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        p.drawLine(corners[i], QPointF(corners[i].x() + dx[i] * arm, corners[i].y()));
        p.drawLine(corners[i], QPointF(corners[i].x(), corners[i].y() + dy[i] * arm));
    }
    // The F or R letter sits just inside the top-left corner mark.
    drawText(p, QRectF(m + 8 * unit, m + 6 * unit, 60 * unit + 20, 20 * unit + 4), front ? QStringLiteral("F") : QStringLiteral("R"),
        uiFont(qMax<qreal>(10, 15 * unit), true), kAccentLight, Qt::AlignLeft | Qt::AlignVCenter);
    p.end();
    return image;
}

QImage drawModelPicture(const QImage& background, const QString& modelName)
{
    // The 452-pixel slice starting at x 285 is centred on the window: 285 + 226 = 511.
    QImage image = background.copy(285, 0, 452, 44);
    QPainter p(&image);
    setupPainter(p);

    // A plate hanging from the top edge of the window.
    QPainterPath plate;
    // The plate keeps the full top edge, slants its sides 16 pixels inward over 36 rows and rounds
    // the bottom corners with quadratic curves down to y 43.
    plate.moveTo(0, 0);
    plate.lineTo(452, 0);
    plate.lineTo(436, 36);
    plate.quadTo(432, 43, 424, 43);
    plate.lineTo(28, 43);
    plate.quadTo(20, 43, 16, 36);
    plate.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(verticalGradient(QRectF(0, 0, 452, 44), QColor(0x14, 0x16, 0x1A), QColor(0x0C, 0x0D, 0x10)));
    p.drawPath(plate);
    QLinearGradient rim(0, 0, 452, 0);
    rim.setColorAt(0, QColor(0, 0x93, 0xC6, 40));
    rim.setColorAt(0.5, QColor(0x3C, 0xC4, 0xF2, 230));
    rim.setColorAt(1, QColor(0, 0x93, 0xC6, 40));
    p.setPen(QPen(QBrush(rim), 1.2));
    p.setBrush(Qt::NoBrush);
    // The rim is stroked over the filled plate, brightest at the middle and fading to alpha 40 at
    // both ends.
    p.drawPath(plate);

    QFont brand = uiFont(21, true);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    QFont model = uiFont(19);
    model.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    const QFontMetricsF brandMetrics(brand);
    const QFontMetricsF modelMetrics(model);
    const qreal brandWidth = brandMetrics.horizontalAdvance(QStringLiteral("TAVO"));
    const qreal modelWidth = modelMetrics.horizontalAdvance(modelName);
    const qreal glyphWidth = 24;
    const qreal gap = 14;
    // The glyph, brand, divider and model name are centred as one group: total = 24 + 8 + brand +
    // 2 × 14 + 1 + model, and x starts at (452 - total) / 2; a name wide enough to push the total
    // past 452 makes x negative and the group runs off both edges.
    const qreal total = glyphWidth + 8 + brandWidth + gap * 2 + 1 + modelWidth;
    qreal x = (452 - total) / 2;
    glyphDashCam(p, QRectF(x, 8, glyphWidth, 26), kAccentLight);
    x += glyphWidth + 8;
    // The text box has 4 pixels of slack beyond the measured advance.
    drawText(p, QRectF(x, 2, brandWidth + 4, 38), QStringLiteral("TAVO"), brand, QColor(0xF2, 0xF4, 0xF7), Qt::AlignLeft | Qt::AlignVCenter);
    x += brandWidth + gap;
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // The divider is drawn at x + 0.5 so the 1-pixel line covers a single column, from y 11 to 33.
    p.drawLine(QPointF(x + 0.5, 11), QPointF(x + 0.5, 33));
    x += 1 + gap;
    drawText(p, QRectF(x, 2, modelWidth + 4, 38), modelName, model, kAccentLight, Qt::AlignLeft | Qt::AlignVCenter);
    p.end();
    return image;
}

QImage drawThumb()
{
    // Drawn smooth, then laid on magenta: the edge pixels are blended with the groove's
    // colour, the rest is the transparent colour.
    QImage knob(13, 13, QImage::Format_ARGB32_Premultiplied);
    knob.fill(Qt::transparent);
    QPainter p(&knob);
    setupPainter(p);
    const QPointF centre(6.5, 6.5);
    // The highlight centre sits up and left of the knob centre, lighting it from the top left.
    QRadialGradient body(QPointF(5, 4.5), 7);
    body.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    body.setColorAt(1, QColor(0xB8, 0xC1, 0xCC));
    p.setPen(QPen(kAccent, 1.4));
    p.setBrush(body);
    // The ring's outer edge reaches 5.6 + 0.7 = 6.3 pixels, inside the 6.5-pixel half size of the
    // 13-pixel image.
    p.drawEllipse(centre, 5.6, 5.6);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(centre, 1.8, 1.8);
    p.end();

    const QColor under(0x24, 0x27, 0x2D);
    QImage thumb(13, 13, QImage::Format_RGB32);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 13; ++x) {
            const QColor c = QColor::fromRgba(knob.pixel(x, y));
            const int a = c.alpha();
            // Pixels below alpha 60 become pure magenta; the rest are mixed as (fg * a + bg * (255
            // - a)) / 255 against the under colour, so a = 255 keeps the knob colour as is.
            if (a < 60) {
                thumb.setPixel(x, y, qRgb(255, 0, 255));
                continue;
            }
            const auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a)) / 255; };
            thumb.setPixel(x, y, qRgb(mix(c.red(), under.red()), mix(c.green(), under.green()), mix(c.blue(), under.blue())));
        }
    }
    return thumb;
}

QImage drawProgress()
{
    // The part of the position groove that is still to play, without end caps: the track
    // bar draws it from the thumb to its right end.
    QImage image = newImage(595, 8);
    QPainter p(&image);
    fillVertical(p, QRectF(0, 0, 595, 8), QColor(0x10, 0x12, 0x15), QColor(0x1D, 0x20, 0x25));
    p.setPen(QColor(0x05, 0x06, 0x07));
    p.drawLine(0, 0, 594, 0);
    p.setPen(QColor(0x3A, 0x3F, 0x48));
    p.drawLine(0, 7, 594, 7);
    p.end();
    return image;
}

namespace {

using Painter = std::function<void(QPainter&, const QRectF&, int)>;

// A top-row command: a large glyph; hover lifts a tile behind it, pressing sinks it. The face
// is at most 54 pixels wide, the narrowest place the button gets in either window.
Painter topButton(Glyph glyph)
{
    return [glyph](QPainter& p, const QRectF& full, int state) {
        // Widths up to 56 keep the full width, wider ones get 54 anchored at the left: the 57-wide
        // clock gets a 54-wide face, while the 56-wide open keeps all 56.
        const QRectF r(full.left(), full.top(), qMin<qreal>(full.width(), full.width() > 56 ? 54 : full.width()), full.height());
        const QRectF tile = r.adjusted(3, 3, -3, -3);
        QColor colour = kGlyph;
        QPointF shift(0, 0);
        if (state == Hover) {
            p.setPen(QPen(QColor(255, 255, 255, 40), 1));
            p.setBrush(verticalGradient(tile, QColor(255, 255, 255, 30), QColor(255, 255, 255, 10)));
            p.drawRoundedRect(tile, 6, 6);
            colour = kGlyphHover;
        } else if (state == Pressed) {
            p.setPen(QPen(QColor(0, 0x93, 0xC6, 170), 1));
            p.setBrush(QColor(0, 0, 0, 90));
            p.drawRoundedRect(tile, 6, 6);
            colour = kAccentLight;
            shift = QPointF(0, 1);
        }
        const qreal side = 28;
        // The glyph is a 28-pixel square centred on the face; pressing shifts it down one pixel.
        glyph(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side).translated(shift), colour);
    };
}

// A caption button: a small glyph; hover shows a rounded face, red for Close.
Painter captionButton(Glyph glyph, bool danger)
{
    return [glyph, danger](QPainter& p, const QRectF& r, int state) {
        // Only the face is inset; the glyph is still drawn over the full rectangle. For Close,
        // hover fills kDanger and pressing darkens it by a factor of 1.4, with a white glyph in
        // both.
        const QRectF face = r.adjusted(2, 3, -2, -3);
        QColor colour = kGlyph;
        if (state != Normal) {
            QColor fill = danger ? kDanger : QColor(255, 255, 255, 34);
            if (state == Pressed)
                fill = danger ? kDanger.darker(140) : QColor(0, 0, 0, 100);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(face, 4, 4);
            colour = danger ? QColor(Qt::white) : (state == Pressed ? kAccentLight : kGlyphHover);
        }
        glyph(p, r, colour);
    };
}

// A transport or small band button: a glyph with a soft round glow on hover.
Painter roundButton(Glyph glyph, const QColor& rest)
{
    return [glyph, rest](QPainter& p, const QRectF& r, int state) {
        QColor colour = rest;
        // For the 23 x 26 transport buttons the radius is 23 / 2 - 1 = 10.5 and the hover glow
        // reaches 11.5; for the 16 x 20 small buttons it is 7.
        const qreal radius = qMin(r.width(), r.height()) / 2 - 1;
        if (state == Hover) {
            QRadialGradient glow(r.center(), radius + 1);
            glow.setColorAt(0, QColor(0x3C, 0xC4, 0xF2, 90));
            glow.setColorAt(1, QColor(0x3C, 0xC4, 0xF2, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(r.center(), radius + 1, radius + 1);
            colour = kGlyphHover;
        } else if (state == Pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 110));
            p.drawEllipse(r.center(), radius, radius);
            colour = kAccentLight;
        }
        glyph(p, state == Pressed ? r.translated(0, 1) : r, colour);
    };
}

// A 39 x 33 tool button of the band: a raised tile in every state.
Painter toolButton(Glyph glyph)
{
    return [glyph](QPainter& p, const QRectF& r, int state) {
        // A 2.5-pixel inset puts the 1-pixel border on pixel centres: 39 x 33 becomes a 34 x 28
        // tile.
        const QRectF tile = r.adjusted(2.5, 2.5, -2.5, -2.5);
        QColor top(0x3B, 0x40, 0x49);
        QColor bottom(0x28, 0x2B, 0x32);
        QColor border(0x10, 0x11, 0x14);
        QColor colour = kGlyph;
        if (state == Hover) {
            top = QColor(0x46, 0x4C, 0x57);
            bottom = QColor(0x30, 0x34, 0x3C);
            border = kAccent;
            colour = kGlyphHover;
        } else if (state == Pressed) {
            top = QColor(0x18, 0x1A, 0x1E);
            bottom = QColor(0x24, 0x27, 0x2D);
            border = kAccent;
            colour = kAccentLight;
        }
        p.setPen(QPen(border, 1));
        p.setBrush(verticalGradient(tile, top, bottom));
        p.drawRoundedRect(tile, 5, 5);
        // Pressed tiles drop the top highlight and invert the gradient to read as sunk.
        if (state != Pressed) {
            p.setPen(QPen(QColor(255, 255, 255, 36), 1));
            p.drawLine(QPointF(tile.left() + 4, tile.top() + 1), QPointF(tile.right() - 4, tile.top() + 1));
        }
        const QRectF box = QRectF(r.center().x() - 10, r.center().y() - 10, 20, 20).translated(0, state == Pressed ? 1 : 0);
        glyph(p, box, colour);
    };
}

// A tab of the right column: frame 0 is the tab at rest, frame 1 the chosen tab.
Painter tabButton(Glyph glyph, const QString& text)
{
    return [glyph, text](QPainter& p, const QRectF& r, int state) {
        // Only state 1 is the chosen tab; any other value paints the resting tab.
        const bool on = state == 1;
        const QRectF tab = r.adjusted(1, 1, -1, 0);
        QPainterPath shape;
        // The shape runs 6 pixels below the tab and is clipped to r, so only the top corners show
        // rounded.
        shape.addRoundedRect(tab.adjusted(0, 0, 0, 6), 5, 5);
        p.save();
        p.setClipRect(r);
        p.setPen(QPen(on ? QColor(0x45, 0x4B, 0x56) : QColor(0x2C, 0x30, 0x37), 1));
        p.setBrush(on ? verticalGradient(tab, QColor(0x34, 0x39, 0x42), QColor(0x24, 0x27, 0x2E))
                      : verticalGradient(tab, QColor(0x22, 0x25, 0x2B), QColor(0x1A, 0x1C, 0x21)));
        p.drawPath(shape);
        p.restore();
        if (on)
            p.fillRect(QRectF(tab.left() + 1, r.bottom() - 2, tab.width() - 2, 3), kAccent);
        QFont font = uiFont(12, true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
        // Glyph and text are centred together: a 16-pixel glyph, a 6-pixel gap, then the text, so
        // x = centre - (textWidth + 22) / 2.
        const qreal x = r.center().x() - (textWidth + 22) / 2;
        glyph(p, QRectF(x, r.center().y() - 8, 16, 16), on ? kAccentLight : kMuted);
        drawText(p, QRectF(x + 22, r.top(), textWidth + 4, r.height() - 1), text, font, on ? QColor(Qt::white) : kMuted,
            Qt::AlignLeft | Qt::AlignVCenter);
    };
}

Glyph zoomGlyph(int sign)
{
    // Binds the sign so glyphZoom fits the Glyph signature.
    return [sign](QPainter& p, const QRectF& r, const QColor& c) { glyphZoom(p, r, c, sign); };
}

Glyph smallZoomGlyph(int sign)
{
    return [sign](QPainter& p, const QRectF& r, const QColor& c) {
        // The small zoom glyph is always a 14-pixel box centred in r, whatever r's size.
        glyphZoom(p, QRectF(r.center().x() - 7, r.center().y() - 7, 14, 14), c, sign);
    };
}

} // namespace

std::map<QString, QImage> drawButtons(const QImage& olderBackground, const QImage& newerBackground)
{
    struct Button {
        const char* name;
        QRect place;             // where it lies in the window's normal layout
        bool newerOnly;          // cut from the newer family's background
        int frames;
        Painter paint;
    };
    const QImage& older = olderBackground;
    const int bx = kBandX;
    const int by = kBandY;
    // Places are window coordinates, with band buttons offset by the band origin; play and pause
    // share one place under different names, the two tabs have 2 frames, and all other buttons
    // have 3.
    const Button buttons[] = {
        {"open", QRect(7, 5, 56, 47), false, 3, topButton(glyphFolder)},
        {"print", QRect(63, 5, 54, 47), false, 3, topButton(glyphPrinter)},
        {"snapshot", QRect(116, 5, 54, 47), false, 3, topButton(glyphCamera)},
        {"configuration", QRect(171, 5, 54, 47), false, 3, topButton(glyphGear)},
        {"clock", QRect(224, 5, 57, 47), false, 3, topButton(glyphClock)},
        {"minimize", QRect(906, 5, 31, 33), false, 3, captionButton(glyphMinimize, false)},
        {"maximize", QRect(936, 5, 32, 33), false, 3, captionButton(glyphMaximize, false)},
        {"close", QRect(969, 5, 35, 33), false, 3, captionButton(glyphClose, true)},
        {"information", QRect(841, 54, 167, 29), false, 2, tabButton(glyphMapPin, QStringLiteral("INFORMATION"))},
        {"record", QRect(674, 54, 167, 29), false, 2, tabButton(glyphList, QStringLiteral("RECORDINGS"))},
        {"rewind", QRect(bx + 51, by + 48, 23, 26), false, 3, roundButton(glyphRewind, kGlyph)},
        {"play", QRect(bx + 74, by + 48, 23, 26), false, 3, roundButton(glyphPlay, QColor(Qt::white))},
        {"pause", QRect(bx + 74, by + 48, 23, 26), false, 3, roundButton(glyphPause, QColor(Qt::white))},
        {"fastforward", QRect(bx + 97, by + 48, 23, 26), false, 3, roundButton(glyphFastForward, kGlyph)},
        {"speedminus", QRect(bx + 131, by + 50, 16, 20), false, 3, roundButton(glyphMinus, kGlyph)},
        {"speedplus", QRect(bx + 176, by + 50, 16, 20), false, 3, roundButton(glyphPlus, kGlyph)},
        {"zoomout", QRect(bx + 214, by + 50, 16, 20), false, 3, roundButton(smallZoomGlyph(-1), kGlyph)},
        {"zoomin", QRect(bx + 265, by + 50, 16, 20), false, 3, roundButton(smallZoomGlyph(1), kGlyph)},
        {"magnify", QRect(bx + 393, by + 39, 39, 33), true, 3, toolButton(zoomGlyph(0))},
        {"model", QRect(bx + 433, by + 39, 39, 33), false, 3, toolButton(glyphDashCam)},
        {"swap", QRect(bx + 471, by + 39, 39, 33), false, 3, toolButton(glyphSwap)},
        {"fullscreen", QRect(bx + 509, by + 39, 39, 33), false, 3, toolButton(glyphFullScreen)},
    };
    std::map<QString, QImage> strips;
    for (const Button& button : buttons) {
        // The base is the background under the button, so every frame starts from the window's own
        // pixels; only magnify is cut from the newer background.
        const QImage base = (button.newerOnly ? newerBackground : older).copy(button.place);
        strips[QString::fromLatin1(button.name)] = buttonStrip(base, button.frames, button.paint);
    }
    return strips;
}

} // namespace skin
