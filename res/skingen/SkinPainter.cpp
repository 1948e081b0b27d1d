/*
 * Shared painting helpers for the skin generator: a UI font, render hints, vertical gradients,
 * sunken wells, bezels, text, a frame-strip builder, and a set of glyphs. Every glyph takes a
 * painter, a rectangle and a colour and fits itself into a centred square derived from that
 * rectangle by square(). Strokes are sized either from the square's side or in fixed pixels. Each
 * glyph, directly or through fillPath, saves and restores the painter, so the caller's pen, brush
 * and transform survive. buttonStrip runs a painting callback once per frame on a copy of a base
 * image and places the frames side by side.
 */
#include "SkinPainter.h"

#include <QPainterPath>
#include <QtMath>

namespace skin {

QFont uiFont(qreal pixelSize, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    // The pixel size is rounded to whole pixels, so 10.5 becomes 11.
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void setupPainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QLinearGradient verticalGradient(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

void fillVertical(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, qreal radius)
{
    // The save and restore keep the pen and brush changes from reaching the caller.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(verticalGradient(r, top, bottom));
    // A radius of zero or less gives square corners.
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
    p.restore();
}

void drawWell(QPainter& p, const QRectF& r, qreal radius, const QColor& fill)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Light lip below, shadow above: the well sits lower than the surface.
    p.setBrush(QColor(255, 255, 255, 22));
    // The lip is grown by 1 px and shifted down 0.5 px. It is drawn first, so the later layers
    // cover all of it except a band about 1.5 px deep below the well.
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 1).translated(0, 0.5), radius + 1, radius + 1);
    p.setBrush(QColor(0, 0, 0, 150));
    // The shadow grows left, up and right but not down, leaving a 1 px dark band above and beside
    // the well while the lip still shows beneath.
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 0), radius + 1, radius + 1);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // The inner shade fades from alpha 110 to 0 over the top 6 px, or over half the height when
    // the well is lower. An 8 px well fades over 4 px.
    QLinearGradient shade(r.topLeft(), QPointF(r.left(), r.top() + qMin<qreal>(6, r.height() / 2)));
    shade.setColorAt(0, QColor(0, 0, 0, 110));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

void drawBezel(QPainter& p, const QRectF& inner, int thickness)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    const QRectF outer = inner.adjusted(-thickness, -thickness, thickness, thickness);
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    // The half-pixel adjustments centre each 1 px line on pixel rows. A dark line runs just inside
    // the outer edge, a lighter line just outside it, and a dark line just outside the inner
    // rectangle.
    p.drawRect(outer.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(0x3A, 0x3F, 0x49), 1));
    p.drawRect(outer.adjusted(-0.5, -0.5, 0.5, 0.5));
    p.setPen(QPen(QColor(0x06, 0x07, 0x09), 1));
    p.drawRect(inner.adjusted(-0.5, -0.5, 0.5, 0.5));
    p.restore();
}

void drawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QColor& color, Qt::Alignment align)
{
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, align, text);
    p.restore();
}

QImage buttonStrip(const QImage& base, int frames, const std::function<void(QPainter&, const QRectF&, int)>& paint)
{
    QImage strip(base.width() * frames, base.height(), QImage::Format_RGB32);
    QPainter sp(&strip);
    for (int i = 0; i < frames; ++i) {
        // Each frame starts as a fresh RGB32 copy of base, so nothing painted for one frame
        // carries into the next. The callback receives the frame index to decide what to draw.
        QImage frame = base.convertToFormat(QImage::Format_RGB32);
        QPainter p(&frame);
        setupPainter(p);
        paint(p, QRectF(0, 0, frame.width(), frame.height()), i);
        p.end();
        // Frame i lands at x = i × base width: with a 20 px base, frame 2 starts at 40.
        sp.drawImage(i * base.width(), 0, frame);
    }
    return strip;
}

namespace {

// A glyph box: the largest centred square in r, shrunk by a margin.
QRectF square(const QRectF& r, qreal margin = 0)
{
    // side is the shorter edge minus twice the margin. For a 30×20 rectangle with margin 2 this
    // gives a 16×16 square centred in it.
    const qreal side = qMin(r.width(), r.height()) - 2 * margin;
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

QColor tint(const QColor& c, int alpha)
{
    QColor out = c;
    out.setAlpha(alpha);
    return out;
}

QPen strokePen(const QColor& c, qreal width)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

void glyphFolder(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    p.save();
    p.setPen(strokePen(c, w * 0.075));
    p.setBrush(Qt::NoBrush);
    QPainterPath back;
    // The back is an open outline: the left edge, the tab step, and the top edge dropping to 0.42,
    // where the front flap begins.
    back.moveTo(s.left() + w * 0.06, s.top() + w * 0.82);
    back.lineTo(s.left() + w * 0.06, s.top() + w * 0.2);
    back.lineTo(s.left() + w * 0.36, s.top() + w * 0.2);
    back.lineTo(s.left() + w * 0.45, s.top() + w * 0.3);
    back.lineTo(s.left() + w * 0.86, s.top() + w * 0.3);
    back.lineTo(s.left() + w * 0.86, s.top() + w * 0.42);
    p.drawPath(back);
    QPainterPath front;
    // The front flap shares the back's bottom-left corner. Its translucent fill is drawn over the
    // lower part of the back.
    front.moveTo(s.left() + w * 0.06, s.top() + w * 0.82);
    front.lineTo(s.left() + w * 0.2, s.top() + w * 0.44);
    front.lineTo(s.left() + w * 0.97, s.top() + w * 0.44);
    front.lineTo(s.left() + w * 0.82, s.top() + w * 0.82);
    front.closeSubpath();
    p.setBrush(tint(c, 60));
    p.drawPath(front);
    p.restore();
}

void glyphPrinter(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    p.save();
    p.setPen(strokePen(c, w * 0.07));
    p.setBrush(Qt::NoBrush);
    // The paper feed is drawn open above. The body is painted next, and then the output sheet is
    // filled over its lower part in a fixed dark colour before the two lines and the dot are drawn
    // on top.
    p.drawRect(QRectF(s.left() + w * 0.27, s.top() + w * 0.08, w * 0.46, w * 0.26));
    p.setBrush(tint(c, 60));
    p.drawRoundedRect(QRectF(s.left() + w * 0.06, s.top() + w * 0.34, w * 0.88, w * 0.38), w * 0.08, w * 0.08);
    p.setBrush(QColor(0x1C, 0x1F, 0x25));
    p.drawRect(QRectF(s.left() + w * 0.27, s.top() + w * 0.58, w * 0.46, w * 0.34));
    p.setPen(strokePen(c, w * 0.05));
    p.drawLine(QPointF(s.left() + w * 0.35, s.top() + w * 0.7), QPointF(s.left() + w * 0.65, s.top() + w * 0.7));
    p.drawLine(QPointF(s.left() + w * 0.35, s.top() + w * 0.8), QPointF(s.left() + w * 0.58, s.top() + w * 0.8));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(s.left() + w * 0.8, s.top() + w * 0.46), w * 0.04, w * 0.04);
    p.restore();
}

void glyphCamera(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    p.save();
    p.setPen(strokePen(c, w * 0.07));
    p.setBrush(tint(c, 50));
    QPainterPath body;
    body.addRoundedRect(QRectF(s.left() + w * 0.05, s.top() + w * 0.28, w * 0.9, w * 0.58), w * 0.1, w * 0.1);
    QPainterPath hump;
    hump.moveTo(s.left() + w * 0.32, s.top() + w * 0.28);
    hump.lineTo(s.left() + w * 0.38, s.top() + w * 0.15);
    hump.lineTo(s.left() + w * 0.62, s.top() + w * 0.15);
    hump.lineTo(s.left() + w * 0.68, s.top() + w * 0.28);
    hump.closeSubpath();
    // Uniting the hump with the body lets a single stroke trace the combined outline, without a
    // seam where the two meet.
    p.drawPath(body.united(hump));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(s.center().x(), s.top() + w * 0.57), w * 0.18, w * 0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(s.center().x(), s.top() + w * 0.57), w * 0.07, w * 0.07);
    p.drawEllipse(QPointF(s.left() + w * 0.82, s.top() + w * 0.4), w * 0.035, w * 0.035);
    p.restore();
}

void glyphGear(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    const QPointF centre = s.center();
    QPainterPath gear;
    const int teeth = 8;
    const qreal outer = w * 0.47;
    const qreal inner = w * 0.36;
    // The outline has 32 points, four per tooth, spaced 11.25° apart. Points with i % 4 equal to 1
    // or 2 lie on the outer radius and the others on the inner one, which gives eight flat-topped
    // teeth 45° apart.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = (i / (teeth * 4.0)) * 2 * M_PI;
        const qreal radius = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, w * 0.15, w * 0.15);
    p.save();
    p.setPen(strokePen(c, w * 0.05));
    p.setBrush(tint(c, 60));
    // Subtracting the hole leaves it empty in both the fill and the stroke.
    p.drawPath(gear.subtracted(hole));
    p.restore();
}

void glyphClock(QPainter& p, const QRectF& r, const QColor& c)
{
    // The 1 px margin keeps the ring's stroke inside r.
    const QRectF s = square(r, 1);
    const qreal w = s.width();
    const QPointF centre = s.center();
    p.save();
    p.setPen(strokePen(c, w * 0.075));
    p.setBrush(tint(c, 40));
    p.drawEllipse(centre, w * 0.44, w * 0.44);
    p.setPen(strokePen(c, w * 0.05));
    // The step of 3 over 12 gives four ticks, at 0°, 90°, 180° and 270°.
    for (int i = 0; i < 12; i += 3) {
        const qreal a = i / 12.0 * 2 * M_PI;
        p.drawLine(QPointF(centre.x() + w * 0.34 * qCos(a), centre.y() + w * 0.34 * qSin(a)),
            QPointF(centre.x() + w * 0.4 * qCos(a), centre.y() + w * 0.4 * qSin(a)));
    }
    p.setPen(strokePen(c, w * 0.08));
    // With y growing downward, one hand points straight up and the shorter one points down to the
    // right.
    p.drawLine(centre, QPointF(centre.x(), centre.y() - w * 0.28));
    p.drawLine(centre, QPointF(centre.x() + w * 0.2, centre.y() + w * 0.08));
    p.restore();
}

void glyphMinimize(QPainter& p, const QRectF& r, const QColor& c)
{
    // The margin is 30% of the height: a 20 px high rectangle at least 20 px wide yields an 8 px
    // square.
    const QRectF s = square(r, r.height() * 0.3);
    p.save();
    p.setPen(strokePen(c, 2));
    // The line sits 1 px above the square's bottom so that most of the 2 px pen stays inside it.
    p.drawLine(QPointF(s.left(), s.bottom() - 1), QPointF(s.right(), s.bottom() - 1));
    p.restore();
}

void glyphMaximize(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, r.height() * 0.3);
    p.save();
    p.setPen(strokePen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(s, 1.5, 1.5);
    // The second line, 2 px below the top, thickens the top edge into a title bar.
    p.drawLine(QPointF(s.left(), s.top() + 2), QPointF(s.right(), s.top() + 2));
    p.restore();
}

void glyphClose(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, r.height() * 0.32);
    p.save();
    p.setPen(strokePen(c, 2));
    p.drawLine(s.topLeft(), s.bottomRight());
    p.drawLine(s.topRight(), s.bottomLeft());
    p.restore();
}

namespace {

// With right set, the tip points right at the middle of the right edge. Otherwise it mirrors and
// points left.
QPainterPath triangle(const QRectF& s, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(s.left(), s.top());
        path.lineTo(s.right(), s.center().y());
        path.lineTo(s.left(), s.bottom());
    } else {
        path.moveTo(s.right(), s.top());
        path.lineTo(s.left(), s.center().y());
        path.lineTo(s.right(), s.bottom());
    }
    path.closeSubpath();
    return path;
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& c)
{
    p.save();
    // Stroking with the fill colour widens the shape by 0.6 px and rounds its corners.
    p.setPen(QPen(c, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

} // namespace

void glyphPlay(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, r.height() * 0.24);
    // The triangle is moved right by 12% and narrowed to 82% of the square, which shifts it
    // slightly right of the square's centre.
    fillPath(p, triangle(QRectF(s.left() + s.width() * 0.12, s.top(), s.width() * 0.82, s.height()), true), c);
}

void glyphPause(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, r.height() * 0.26);
    const qreal bar = s.width() * 0.3;
    QPainterPath path;
    // Each bar is 30% of the width, inset 10% from its side, which leaves a 30% gap between the
    // bars.
    path.addRoundedRect(QRectF(s.left() + s.width() * 0.1, s.top(), bar, s.height()), 1, 1);
    path.addRoundedRect(QRectF(s.right() - s.width() * 0.1 - bar, s.top(), bar, s.height()), 1, 1);
    fillPath(p, path, c);
}

namespace {

void doubleTriangle(QPainter& p, const QRectF& r, const QColor& c, bool right)
{
    const QRectF s = square(r, r.height() * 0.28);
    const qreal half = s.width() / 2;
    // The two triangles each take half the width and touch at the middle.
    QPainterPath path = triangle(QRectF(s.left(), s.top(), half, s.height()), right);
    path.addPath(triangle(QRectF(s.left() + half, s.top(), half, s.height()), right));
    fillPath(p, path, c);
}

void sign(QPainter& p, const QRectF& r, const QColor& c, bool plus)
{
    // The margin is 22% of the shorter side, so the sign scales with r.
    const QRectF s = square(r, qMin(r.width(), r.height()) * 0.22);
    p.save();
    p.setPen(strokePen(c, 1.8));
    p.drawLine(QPointF(s.left(), s.center().y()), QPointF(s.right(), s.center().y()));
    if (plus)
        p.drawLine(QPointF(s.center().x(), s.top()), QPointF(s.center().x(), s.bottom()));
    p.restore();
}

} // namespace

void glyphRewind(QPainter& p, const QRectF& r, const QColor& c)
{
    doubleTriangle(p, r, c, false);
}

void glyphFastForward(QPainter& p, const QRectF& r, const QColor& c)
{
    doubleTriangle(p, r, c, true);
}

void glyphPlus(QPainter& p, const QRectF& r, const QColor& c)
{
    sign(p, r, c, true);
}

void glyphMinus(QPainter& p, const QRectF& r, const QColor& c)
{
    sign(p, r, c, false);
}

// sign picks the mark: 0 draws none, a negative value a minus, and a positive value a plus.
void glyphZoom(QPainter& p, const QRectF& r, const QColor& c, int sign)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    const QPointF lens(s.left() + w * 0.42, s.top() + w * 0.42);
    const qreal radius = w * 0.3;
    p.save();
    // The qMax floors keep the strokes visible when the glyph is small: at w = 10 the ring's 0.9
    // px becomes 1.4 px.
    p.setPen(strokePen(c, qMax<qreal>(1.4, w * 0.09)));
    p.setBrush(tint(c, 40));
    p.drawEllipse(lens, radius, radius);
    p.setPen(strokePen(c, qMax<qreal>(2.0, w * 0.14)));
    // The handle starts at 0.75 r along the diagonal, which is about 1.06 r from the centre, just
    // outside the ring, and runs to the square's lower right.
    p.drawLine(QPointF(lens.x() + radius * 0.75, lens.y() + radius * 0.75), QPointF(s.left() + w * 0.92, s.top() + w * 0.92));
    p.setPen(strokePen(c, qMax<qreal>(1.2, w * 0.08)));
    const qreal arm = radius * 0.5;
    if (sign != 0)
        p.drawLine(QPointF(lens.x() - arm, lens.y()), QPointF(lens.x() + arm, lens.y()));
    if (sign > 0)
        p.drawLine(QPointF(lens.x(), lens.y() - arm), QPointF(lens.x(), lens.y() + arm));
    p.restore();
}

void glyphFullScreen(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, r.height() * 0.26);
    const qreal arm = s.width() * 0.32;
    p.save();
    p.setPen(strokePen(c, 2));
    p.setBrush(Qt::NoBrush);
    // dx and dy point inward from each corner. Each corner gets two arms, each 32% of the side
    // long.
    const QPointF corners[4] = {s.topLeft(), s.topRight(), s.bottomRight(), s.bottomLeft()};
    const int dx[4] = {1, -1, -1, 1};
    const int dy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        QPainterPath path;
        path.moveTo(corners[i].x() + dx[i] * arm, corners[i].y());
        path.lineTo(corners[i]);
        path.lineTo(corners[i].x(), corners[i].y() + dy[i] * arm);
        p.drawPath(path);
    }
    p.restore();
}

void glyphSwap(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, r.height() * 0.24);
    const qreal w = s.width();
    p.save();
    p.setPen(strokePen(c, 2));
    const qreal y1 = s.top() + w * 0.3;
    const qreal y2 = s.top() + w * 0.7;
    p.drawLine(QPointF(s.left(), y1), QPointF(s.right(), y1));
    // The arrow heads point right on the upper line and left on the lower one.
    p.drawLine(QPointF(s.right(), y1), QPointF(s.right() - w * 0.25, y1 - w * 0.22));
    p.drawLine(QPointF(s.left(), y2), QPointF(s.right(), y2));
    p.drawLine(QPointF(s.left(), y2), QPointF(s.left() + w * 0.25, y2 + w * 0.22));
    p.restore();
}

void glyphDashCam(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, r.height() * 0.18);
    const qreal w = s.width();
    p.save();
    p.setPen(strokePen(c, 1.6));
    p.setBrush(tint(c, 50));
    // Windscreen mount, then the body with its lens.
    p.drawLine(QPointF(s.center().x(), s.top()), QPointF(s.center().x(), s.top() + w * 0.22));
    p.drawLine(QPointF(s.center().x() - w * 0.18, s.top()), QPointF(s.center().x() + w * 0.18, s.top()));
    p.drawRoundedRect(QRectF(s.left(), s.top() + w * 0.22, w, w * 0.62), w * 0.12, w * 0.12);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(s.left() + w * 0.36, s.top() + w * 0.53), w * 0.17, w * 0.17);
    p.setPen(Qt::NoPen);
    p.setBrush(kDanger);
    p.drawEllipse(QPointF(s.left() + w * 0.78, s.top() + w * 0.38), w * 0.06, w * 0.06);
    p.setBrush(c);
    p.drawRect(QRectF(s.left() + w * 0.64, s.top() + w * 0.55, w * 0.24, w * 0.07));
    p.restore();
}

void glyphMapPin(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    QPainterPath pin;
    const QPointF head(s.center().x(), s.top() + w * 0.38);
    const qreal radius = w * 0.3;
    pin.moveTo(s.center().x(), s.bottom());
    // The path starts at the bottom tip. arcTo joins it to the arc at -60° and sweeps 300° to
    // 240°, which leaves a 60° opening facing down. closeSubpath then returns to the tip, forming
    // a teardrop.
    pin.arcTo(QRectF(head.x() - radius, head.y() - radius, 2 * radius, 2 * radius), -60, 300);
    pin.closeSubpath();
    QPainterPath hole;
    // The hole is 42% of the head's radius and is cut out, so the background shows through.
    hole.addEllipse(head, radius * 0.42, radius * 0.42);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(pin.subtracted(hole));
    p.restore();
}

void glyphList(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, 1);
    const qreal w = s.width();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i) {
        // The three rows start at 0.18, 0.48 and 0.78 of the side. Each row has a bullet and a
        // thinner bar 0.02 lower.
        const qreal y = s.top() + w * (0.18 + 0.3 * i);
        p.drawRoundedRect(QRectF(s.left(), y, w * 0.22, w * 0.16), 1, 1);
        p.drawRoundedRect(QRectF(s.left() + w * 0.32, y + w * 0.02, w * 0.68, w * 0.12), 1, 1);
    }
    p.restore();
}

void glyphSpeaker(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    QPainterPath body;
    body.moveTo(s.left() + w * 0.05, s.top() + w * 0.36);
    body.lineTo(s.left() + w * 0.28, s.top() + w * 0.36);
    body.lineTo(s.left() + w * 0.55, s.top() + w * 0.1);
    body.lineTo(s.left() + w * 0.55, s.top() + w * 0.9);
    body.lineTo(s.left() + w * 0.28, s.top() + w * 0.64);
    body.lineTo(s.left() + w * 0.05, s.top() + w * 0.64);
    body.closeSubpath();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(body);
    p.setPen(strokePen(c, 1.3));
    p.setBrush(Qt::NoBrush);
    // Both arcs sweep from -50° to 50°, so they open to the right of the cone. The second arc is
    // larger.
    p.drawArc(QRectF(s.left() + w * 0.45, s.top() + w * 0.3, w * 0.3, w * 0.4), -50 * 16, 100 * 16);
    p.drawArc(QRectF(s.left() + w * 0.4, s.top() + w * 0.12, w * 0.55, w * 0.76), -50 * 16, 100 * 16);
    p.restore();
}

void glyphSatellite(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    p.save();
    // The wings and body are drawn along axes rotated by -45° about the centre. Restoring before
    // the arc puts that arc back in unrotated coordinates.
    p.translate(s.center());
    p.rotate(-45);
    const QColor panel = tint(c, 150);
    // Two solar wings with cell lines, the body between them and its dish.
    for (const qreal side : {-1.0, 1.0}) {
        // The wings span -0.5w to -0.16w and 0.16w to 0.5w, leaving room for the 0.24w-wide body
        // centred between them.
        const QRectF wing(side < 0 ? -w * 0.5 : w * 0.16, -w * 0.16, w * 0.34, w * 0.32);
        p.setPen(QPen(c, 1));
        p.setBrush(panel);
        p.drawRect(wing);
        p.drawLine(QPointF(wing.center().x(), wing.top()), QPointF(wing.center().x(), wing.bottom()));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(-w * 0.12, -w * 0.2, w * 0.24, w * 0.4), 1.5, 1.5);
    p.restore();
    p.save();
    p.setPen(QPen(c, 1.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // This draws a quarter arc from 0° to 90°, centred below and left of the glyph's middle.
    p.drawArc(QRectF(s.left() - w * 0.1, s.top() + w * 0.45, w * 0.65, w * 0.65), 0, 90 * 16);
    p.restore();
}

void glyphTarget(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r, 1);
    const qreal w = s.width();
    const QPointF centre = s.center();
    p.save();
    p.setPen(strokePen(c, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, w * 0.34, w * 0.34);
    // Four lines run from 0.2w to 0.5w at 0°, 90°, 180° and 270°, crossing the 0.34w ring.
    for (int i = 0; i < 4; ++i) {
        const qreal a = i * M_PI / 2;
        p.drawLine(QPointF(centre.x() + w * 0.2 * qCos(a), centre.y() + w * 0.2 * qSin(a)),
            QPointF(centre.x() + w * 0.5 * qCos(a), centre.y() + w * 0.5 * qSin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, w * 0.08, w * 0.08);
    p.restore();
}

void glyphGauge(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF s = square(r);
    const qreal w = s.width();
    const QPointF centre(s.center().x(), s.top() + w * 0.62);
    p.save();
    p.setPen(strokePen(c, w * 0.09));
    p.setBrush(Qt::NoBrush);
    // The centre is lowered to 0.62 of the side. The arc sweeps 220° from -20° to 200°, leaving
    // the dial open at the bottom.
    p.drawArc(QRectF(centre.x() - w * 0.45, centre.y() - w * 0.45, w * 0.9, w * 0.9), -20 * 16, 220 * 16);
    p.setPen(strokePen(kAccentLight, w * 0.09));
    // The needle always points 45° up and to the right in kAccentLight, whatever colour c is.
    p.drawLine(centre, QPointF(centre.x() + w * 0.26, centre.y() - w * 0.26));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, w * 0.08, w * 0.08);
    p.restore();
}

} // namespace skin
