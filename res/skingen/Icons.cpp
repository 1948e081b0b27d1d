/*
 * Paints the program's bitmaps with QPainter: an application icon at any requested size, a 16 px
 * lamp for motion cells, and a strip of recording-kind pictures. drawKindStrip builds the strip
 * from three helpers, drawCar, drawArcs and drawBadge, which each paint one piece of a cell at the
 * point they are given. It lays the cells out 53 px apart. The rear half repeats the front kinds
 * with badge and arcs swapped to the other side. Each image starts transparent or black and gets
 * setupPainter's render hints before any drawing. Each painter is ended before its image is
 * returned.
 */
#include "WindowParts.h"

#include <QPainterPath>
#include <QRadialGradient>

namespace skin {

QImage drawAppIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    setupPainter(p);
    const qreal s = size;
    // The body is inset by 4% on each side. For size 64 it spans 2.56 to 61.44, and its corners
    // are rounded by 20% of the size.
    const QRectF body(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    // The outline width grows with the icon but never drops below 1 px: 1 at 64 px, 4 at 256 px.
    p.setPen(QPen(QColor(0x0A, 0x0B, 0x0D), qMax<qreal>(1, s / 64)));
    p.setBrush(verticalGradient(body, QColor(0x3A, 0x40, 0x4A), QColor(0x15, 0x17, 0x1B)));
    p.drawRoundedRect(body, s * 0.2, s * 0.2);

    // The lens: a dark barrel, a blue glass and a highlight.
    const QPointF centre(s * 0.5, s * 0.53);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0B, 0x0C, 0x0F));
    p.drawEllipse(centre, s * 0.33, s * 0.33);
    // The gradient's centre sits up and to the left of the lens centre, so the glass is brightest
    // toward its upper left. Its 0.3 s radius reaches a little past the 0.25 s glass.
    QRadialGradient glass(centre - QPointF(s * 0.06, s * 0.08), s * 0.3);
    glass.setColorAt(0, kAccentLight);
    glass.setColorAt(0.55, kAccent);
    glass.setColorAt(1, QColor(0x02, 0x2B, 0x3D));
    p.setBrush(glass);
    p.drawEllipse(centre, s * 0.25, s * 0.25);
    p.setBrush(QColor(0x05, 0x08, 0x0B));
    p.drawEllipse(centre, s * 0.1, s * 0.1);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(centre - QPointF(s * 0.1, s * 0.1), s * 0.045, s * 0.045);

    // Recording light.
    p.setBrush(kDanger.lighter(115));
    p.drawEllipse(QPointF(s * 0.8, s * 0.2), s * 0.07, s * 0.07);
    // Painting is ended before the image is returned, so the returned copy holds every stroke.
    p.end();
    return icon;
}

QImage drawCellIcon(bool active)
{
    // A round lamp: lit bright green for a chosen motion area, unlit dark green otherwise.
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    setupPainter(p);
    // The 13 px lamp with a 1.5 px margin keeps the 1 px outline inside the 16 px image.
    const QRectF lamp(1.5, 1.5, 13, 13);
    // The gradient centre (6.5, 6) sits above and left of the lamp centre (8, 8), which moves the
    // bright spot toward the top left.
    QRadialGradient glass(QPointF(6.5, 6), 8);
    if (active) {
        glass.setColorAt(0.0, QColor(0xD8, 0xFF, 0xC8));
        glass.setColorAt(0.45, QColor(0x3C, 0xE0, 0x2C));
        glass.setColorAt(1.0, QColor(0x10, 0x90, 0x10));
        p.setPen(QPen(QColor(0x0A, 0x5A, 0x0A), 1));
    } else {
        glass.setColorAt(0.0, QColor(0x4A, 0x72, 0x4A));
        glass.setColorAt(0.5, QColor(0x1E, 0x4A, 0x1E));
        glass.setColorAt(1.0, QColor(0x0C, 0x2C, 0x0C));
        p.setPen(QPen(QColor(0x06, 0x1E, 0x06), 1));
    }
    p.setBrush(glass);
    p.drawEllipse(lamp);
    p.end();
    return icon;
}

namespace {

// A white car seen from the side, facing left, in a 24 x 12 box.
void drawCar(QPainter& p, const QPointF& origin)
{
    QPainterPath body;
    body.moveTo(origin + QPointF(1, 9));
    body.lineTo(origin + QPointF(1, 6.5));
    body.quadTo(origin + QPointF(1.5, 5), origin + QPointF(4, 4.6));
    body.lineTo(origin + QPointF(8, 4.2));
    body.lineTo(origin + QPointF(11, 1.2));
    body.lineTo(origin + QPointF(18, 1.2));
    body.lineTo(origin + QPointF(21.5, 4.4));
    body.quadTo(origin + QPointF(23.5, 5), origin + QPointF(23.5, 7));
    body.lineTo(origin + QPointF(23.5, 9));
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xF6, 0xF8));
    p.drawPath(body);
    p.setBrush(QColor(0x20, 0x24, 0x2A));
    p.drawRect(QRectF(origin + QPointF(11.5, 2.2), QSizeF(2.8, 2)));
    p.drawRect(QRectF(origin + QPointF(15, 2.2), QSizeF(2.5, 2)));
    // The two wheels sit at x 5.5 and 18.5. Each hub is painted after its tyre so it lies on top.
    for (qreal wheel : {5.5, 18.5}) {
        p.setBrush(Qt::black);
        p.drawEllipse(origin + QPointF(wheel, 9.5), 2.6, 2.6);
        p.setBrush(QColor(0xB0, 0xB6, 0xBE));
        p.drawEllipse(origin + QPointF(wheel, 9.5), 1.1, 1.1);
    }
}

// Signal arcs that open towards one side.
void drawArcs(QPainter& p, const QPointF& centre, bool left)
{
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // Alpha falls outward through 230, 180 and 130, while the radius grows through 2.5, 4.9
        // and 7.3.
        QColor c(0xF4, 0xF6, 0xF8, 230 - i * 50);
        p.setPen(QPen(c, 1.2, Qt::SolidLine, Qt::RoundCap));
        const qreal r = 2.5 + i * 2.4;
        // Qt arc angles are in sixteenths of a degree. Left arcs sweep 140° to 220° around the
        // 180° side, and right arcs sweep -40° to 40°.
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), (left ? 140 : -40) * 16, 80 * 16);
    }
}

// The enum values double as indices into drawBadge's fill table, so their order must match it.
enum Badge { BadgeNone, BadgeAlways, BadgeEvent, BadgeLane, BadgeCollision };

void drawBadge(QPainter& p, const QRectF& r, Badge badge)
{
    if (badge == BadgeNone)
        return;
    // Index 0 holds an invalid colour, which is never drawn because BadgeNone returns early.
    const QColor fills[] = {QColor(), QColor(0x14, 0xA8, 0x9E), QColor(0xD8, 0x35, 0x3B), QColor(0x3B, 0xB0, 0x4A), QColor(0x8E, 0x4D, 0xD6)};
    p.setPen(Qt::NoPen);
    p.setBrush(fills[badge]);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(Qt::white, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Always and Event share the wave glyph and differ only in their fill.
    if (badge == BadgeAlways || badge == BadgeEvent) {
        QPainterPath wave;
        wave.moveTo(r.left() + 1.5, r.center().y());
        wave.quadTo(QPointF(r.left() + 3, r.top() + 1), QPointF(r.center().x(), r.center().y()));
        wave.quadTo(QPointF(r.right() - 3, r.bottom() - 1), QPointF(r.right() - 1.5, r.center().y()));
        p.drawPath(wave);
    } else if (badge == BadgeLane) {
        p.drawLine(QPointF(r.left() + 2, r.bottom() - 1), QPointF(r.center().x() - 0.8, r.top() + 1.5));
        p.drawLine(QPointF(r.right() - 2, r.bottom() - 1), QPointF(r.center().x() + 0.8, r.top() + 1.5));
    } else {
        p.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 3, r.center().y()));
        p.drawLine(QPointF(r.right() - 2, r.top() + 1.5), QPointF(r.right() - 2, r.bottom() - 1.5));
    }
}

} // namespace

QImage drawKindStrip(bool extended)
{
    // Front pictures first, then the same kinds for the rear camera.
    const std::vector<Badge> kinds = extended
        ? std::vector<Badge>{BadgeAlways, BadgeEvent, BadgeNone, BadgeLane, BadgeCollision}
        : std::vector<Badge>{BadgeAlways, BadgeEvent, BadgeNone};
    // Each kind appears once for the front and once for the rear. Three kinds give 6 cells in a
    // 318 px strip, five give 10 cells in 530 px.
    const int count = static_cast<int>(kinds.size()) * 2;
    QImage strip(53 * count, 16, QImage::Format_RGB32);
    strip.fill(Qt::black);
    QPainter p(&strip);
    setupPainter(p);
    for (int i = 0; i < count; ++i) {
        const bool front = i < count / 2;
        // The modulo repeats the kinds for the rear half. With three kinds, i = 4 picks kinds[1],
        // BadgeEvent.
        const Badge badge = kinds[static_cast<std::size_t>(i % (count / 2))];
        const qreal x = i * 53.0;
        // A front cell puts the arcs left, the car at x+14 and the badge at x+41. A rear cell
        // mirrors the badge and arcs, but the car faces left in both.
        if (front) {
            drawArcs(p, QPointF(x + 13, 8), true);
            drawCar(p, QPointF(x + 14, 1.5));
            drawBadge(p, QRectF(x + 41, 4, 10, 8), badge);
        } else {
            drawBadge(p, QRectF(x + 2, 4, 10, 8), badge);
            drawCar(p, QPointF(x + 14, 1.5));
            drawArcs(p, QPointF(x + 39, 8), false);
        }
    }
    p.end();
    return strip;
}

} // namespace skin
