/*
 * Draws icons as strokes and filled paths in 24-unit coordinates and turns them into QIcons. The
 * painter is first mapped so that the grid fills the target rectangle, then the drawing for the
 * chosen icon runs in grid units, and the earlier painter state is put back. Icons are rendered
 * through the same path into two pixmaps, one for each supported device pixel ratio.
 */
#include "common_widgets/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace qev {

namespace {

// In grid units, so it scales with the icon: 2 pixels wide at size 24, 4 at size 48.
constexpr double kStroke = 2.0;

// Each tooth spans radius 5.2 to 10.2 and so overlaps the disc of radius 7.2; the union leaves no
// seam between them. The hole is cut last, from the finished outline.
QPainterPath gearPath() {
    QPainterPath body;
    body.addEllipse(QPointF(12, 12), 7.2, 7.2);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-1.9, -10.2, 3.8, 5.0), 0.8, 0.8);
        // QTransform applies the later call to the points first: the tooth turns about the origin,
        // then moves to the centre of the grid. For i = 2 (90 degrees) its tip goes from (0,
        // -10.2) to (10.2, 0) and ends at (22.2, 12).
        QTransform t;
        t.translate(12, 12);
        t.rotate(i * 45.0);
        body = body.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 3.0, 3.0);
    return body.subtracted(hole);
}

// A disc with a second circle cut out of its upper right. What is left is a crescent, thickest at
// the lower left.
QPainterPath moonPath() {
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 8.5, 8.5);
    QPainterPath bite;
    bite.addEllipse(QPointF(16.5, 8.0), 7.0, 7.0);
    return disc.subtracted(bite);
}

void line(QPainter &p, double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }

// The state is saved and restored because callers go on to draw lines after a dot and need their
// pen and empty brush back.
void dot(QPainter &p, double x, double y, double r, const QColor &color) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(x, y), r, r);
    p.restore();
}

// Expects a painter already mapped to the 24-unit grid. Cases start with a round-ended pen and no
// brush; those that need a fill set it themselves. The switch has no default, so a new DrawnIcon
// value draws nothing until it has a case here.
void paintOnGrid(QPainter &p, DrawnIcon icon, const QColor &color) {
    QPen pen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case DrawnIcon::menu:
        for (double y : {6.5, 12.0, 17.5}) line(p, 4, y, 20, y);
        break;
    case DrawnIcon::arrowBack:
        line(p, 19.5, 12, 5, 12);
        p.drawPolyline(QPolygonF({QPointF(11, 5.5), QPointF(4.5, 12), QPointF(11, 18.5)}));
        break;
    case DrawnIcon::refresh: {
        QPainterPath arc;
        // Angles run counter-clockwise from three o'clock. The arc goes from 60 degrees through
        // 300 more and leaves its gap at the upper right, where the arrow head sits. Without
        // arcMoveTo, a line from the origin would be drawn to the start of the arc.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        p.drawPath(arc);
        p.drawPolyline(QPolygonF({QPointF(17.5, 3.5), QPointF(15.5, 6.9), QPointF(19.5, 8.5)}));
        break;
    }
    case DrawnIcon::tune: {
        // Each pair is the height of a slider first and the x of its knob second.
        const std::pair<double, double> knobs[] = {{6.5, 15.5}, {12.0, 8.5}, {17.5, 16.5}};
        for (const auto &[y, x] : knobs) {
            line(p, 4, y, 20, y);
            dot(p, x, y, 2.6, color);
        }
        break;
    }
    case DrawnIcon::settings: p.fillPath(gearPath(), color); break;
    case DrawnIcon::palette:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        dot(p, 8.2, 10.0, 1.6, color);
        dot(p, 12.0, 7.4, 1.6, color);
        dot(p, 15.8, 10.0, 1.6, color);
        dot(p, 9.0, 14.6, 1.6, color);
        break;
    case DrawnIcon::speedometer: {
        const QRectF arc(3, 5, 18, 18);
        // drawArc counts in sixteenths of a degree. The sweep of 240 degrees starts 30 below the
        // right side and leaves the bottom open; its circle is centred on (12, 14), where the
        // needle turns.
        p.drawArc(arc, -30 * 16, 240 * 16);
        line(p, 12, 14, 16.2, 9.2);
        dot(p, 12, 14, 2.0, color);
        break;
    }
    case DrawnIcon::grid:
        for (double x : {4.0, 13.5})
            for (double y : {4.0, 13.5}) p.drawRoundedRect(QRectF(x, y, 6.5, 6.5), 1.2, 1.2);
        break;
    case DrawnIcon::barChart:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(4, 12, 4, 8), 1, 1);
        p.drawRoundedRect(QRectF(10, 5, 4, 15), 1, 1);
        p.drawRoundedRect(QRectF(16, 9, 4, 11), 1, 1);
        break;
    case DrawnIcon::box:
        p.drawPolygon(QPolygonF({QPointF(12, 3.5), QPointF(20, 7.8), QPointF(20, 16.2), QPointF(12, 20.5),
                                 QPointF(4, 16.2), QPointF(4, 7.8)}));
        p.drawPolyline(QPolygonF({QPointF(4, 7.8), QPointF(12, 12), QPointF(20, 7.8)}));
        line(p, 12, 12, 12, 20.5);
        break;
    case DrawnIcon::people: {
        p.drawEllipse(QPointF(9, 8), 3.0, 3.0);
        p.drawEllipse(QPointF(16.5, 9), 2.4, 2.4);
        QPainterPath front;
        front.moveTo(3, 19.5);
        // The negative sweep runs clockwise, from the left end over the top to the right end: a
        // pair of shoulders. The path starts exactly at the left end of the arc, so no extra line
        // appears.
        front.arcTo(QRectF(3, 13.5, 12, 12), 180, -180);
        p.drawPath(front);
        QPainterPath back;
        back.moveTo(16, 14.2);
        back.arcTo(QRectF(13.5, 14, 8, 11), 110, -110);
        p.drawPath(back);
        break;
    }
    case DrawnIcon::sun:
        p.drawEllipse(QPointF(12, 12), 4.0, 4.0);
        for (int i = 0; i < 8; ++i) {
            // Eight rays, 45 degrees apart, from radius 7 to 9.5. The first goes from (19, 12) to
            // (21.5, 12).
            const double a = i * std::numbers::pi / 4;
            line(p, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
        }
        break;
    case DrawnIcon::moon: p.fillPath(moonPath(), color); break;
    case DrawnIcon::check: p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19.5, 7)})); break;
    case DrawnIcon::close:
        line(p, 6, 6, 18, 18);
        line(p, 18, 6, 6, 18);
        break;
    case DrawnIcon::minus: line(p, 5, 12, 19, 12); break;
    case DrawnIcon::square: p.drawRect(QRectF(6, 6, 12, 12)); break;
    }
}

} // namespace

// The origin is moved before scaling, so the offset stays in the caller's units. A rectangle 48
// wide gives a factor of 2 across; width and height scale separately, so one that is not square
// stretches the drawing.
void paintOnIconGrid(QPainter &painter, const QRectF &rect, const std::function<void(QPainter &)> &paint) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    paint(painter);
    painter.restore();
}

void paintDrawnIcon(QPainter &painter, DrawnIcon icon, const QRectF &rect, const QColor &color) {
    paintOnIconGrid(painter, rect, [&](QPainter &p) { paintOnGrid(p, icon, color); });
}

QIcon paintedIcon(int size, const std::function<void(QPainter &)> &paint) {
    QIcon result;
    for (int ratio : {1, 2}) {
        // For size 24 this makes pixmaps of 24 and 48 pixels. With the device pixel ratio set,
        // `paint` works in the same 0 to 24 logical coordinates on both. The fill is needed
        // because a new pixmap has undefined contents.
        QPixmap pixmap(size * ratio, size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
        // Painting must be finished before the pixmap is handed to the icon.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

// Capturing by reference holds here because paintedIcon calls the lambda only before it returns.
QIcon drawnIcon(DrawnIcon icon, const QColor &color, int size) {
    return paintedIcon(size,
                       [&](QPainter &painter) { paintDrawnIcon(painter, icon, QRectF(0, 0, size, size), color); });
}

} // namespace qev
