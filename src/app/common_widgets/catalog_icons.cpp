/*
 * Draws line icons from coordinates on a 24-unit grid, directly on a painter or as a QIcon.
 * paintCatalogIcon() hands four icons to paintDrawnIcon() and sends the others through
 * paintOnIconGrid(), which calls back into paintOnGrid() for the shapes. catalogIcon() goes
 * through paintCatalogIcon() too, so both ways share one set of shapes.
 */
#include "common_widgets/catalog_icons.h"

#include "common_widgets/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace qev {

namespace {

void line(QPainter &p, double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }

void paintOnGrid(QPainter &p, CatalogIcon icon, const QColor &color) {
    // Round caps reach 1 unit past each end point, so a line from 5 to 19 covers 4 to 20. With no
    // brush, closed shapes stay outlines; a case that wants a filled shape changes pen and brush
    // itself.
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case CatalogIcon::add:
        line(p, 12, 5, 12, 19);
        line(p, 5, 12, 19, 12);
        break;
    case CatalogIcon::addCircle:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        line(p, 12, 8, 12, 16);
        line(p, 8, 12, 16, 12);
        break;
    case CatalogIcon::arrowBack:
    case CatalogIcon::box:
    case CatalogIcon::check:
    case CatalogIcon::close: break; // drawn by the shared icons
    // Two halves of a frame with a jagged crack between them, from the left half's upper end
    // (12.5, 5) to the right half's lower end (12.5, 19).
    case CatalogIcon::brokenImage:
        p.drawPolyline(QPolygonF({QPointF(12.5, 5), QPointF(4.5, 5), QPointF(3.5, 6), QPointF(3.5, 18),
                                  QPointF(4.5, 19), QPointF(10.5, 19)}));
        p.drawPolyline(QPolygonF({QPointF(14.5, 5), QPointF(19.5, 5), QPointF(20.5, 6), QPointF(20.5, 18),
                                  QPointF(19.5, 19), QPointF(12.5, 19)}));
        p.drawPolyline(
            QPolygonF({QPointF(12.5, 5), QPointF(11, 9), QPointF(14, 12), QPointF(11.5, 15.5), QPointF(12.5, 19)}));
        p.drawPolyline(QPolygonF({QPointF(4, 16), QPointF(7.5, 12.5), QPointF(10, 15)}));
        break;
    case CatalogIcon::dropDown:
        // Without the pen the triangle keeps its exact corners; an outline would add 1 unit all
        // round.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(7, 10), QPointF(17, 10), QPointF(12, 15)}));
        break;
    case CatalogIcon::edit:
        // A pencil lying from bottom left to top right.
        p.drawPolygon(QPolygonF(
            {QPointF(4.5, 19.5), QPointF(5.5, 15.5), QPointF(15.5, 5.5), QPointF(18.5, 8.5), QPointF(8.5, 18.5)}));
        line(p, 13.5, 7.5, 16.5, 10.5);
        break;
    case CatalogIcon::refresh: {
        QPainterPath arc;
        // Angles run counter-clockwise from three o'clock: the arc starts at 60 degrees, near
        // (15.5, 5.9), and sweeps 300 to end at (19, 12). Without arcMoveTo(), arcTo() would first
        // draw a line from the path's origin.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        arc.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        p.drawPath(arc);
        p.drawPolyline(QPolygonF({QPointF(17.5, 3.5), QPointF(15.5, 6.9), QPointF(19.5, 8.5)}));
        break;
    }
    case CatalogIcon::chevronRight:
        p.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)}));
        break;
    case CatalogIcon::code:
        p.drawPolyline(QPolygonF({QPointF(8, 7), QPointF(3, 12), QPointF(8, 17)}));
        p.drawPolyline(QPolygonF({QPointF(16, 7), QPointF(21, 12), QPointF(16, 17)}));
        line(p, 13.5, 5.5, 10.5, 18.5);
        break;
    case CatalogIcon::error:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        line(p, 12, 7.5, 12, 13);
        // The dot is filled without a pen, which would widen its radius from 1.2 to 2.2.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 16.3), 1.2, 1.2);
        break;
    case CatalogIcon::money:
        // A banknote with a coin in its middle.
        p.drawRoundedRect(QRectF(2.5, 6.5, 19, 11), 2, 2);
        p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
        // Both ends coincide, so the round caps alone leave a dot.
        line(p, 5.5, 9.5, 5.5, 9.5);
        line(p, 18.5, 14.5, 18.5, 14.5);
        break;
    case CatalogIcon::percent:
        line(p, 18.5, 5.5, 5.5, 18.5);
        p.drawEllipse(QPointF(7.5, 7.5), 2.3, 2.3);
        p.drawEllipse(QPointF(16.5, 16.5), 2.3, 2.3);
        break;
    case CatalogIcon::priceTag: {
        // A tag hanging from its hole, pointing to the upper left.
        QPainterPath tag;
        // Each quadTo() rounds a corner, with the point where the straight sides would meet as its
        // control point, such as (13.5, 21). The last one ends at the starting point and so closes
        // the outline.
        tag.moveTo(3.5, 4.5);
        tag.lineTo(3.5, 11);
        tag.lineTo(12.8, 20.3);
        tag.quadTo(13.5, 21, 14.2, 20.3);
        tag.lineTo(20.3, 14.2);
        tag.quadTo(21, 13.5, 20.3, 12.8);
        tag.lineTo(11, 3.5);
        tag.lineTo(4.5, 3.5);
        tag.quadTo(3.5, 3.5, 3.5, 4.5);
        p.drawPath(tag);
        p.drawEllipse(QPointF(8, 8), 1.4, 1.4);
        break;
    }
    case CatalogIcon::photo: {
        p.drawRoundedRect(QRectF(3.5, 5, 17, 14), 2.5, 2.5);
        p.drawPolyline(
            QPolygonF({QPointF(4, 17), QPointF(9.5, 11.5), QPointF(13, 15), QPointF(15.5, 12.5), QPointF(20, 17)}));
        p.drawEllipse(QPointF(15.5, 9), 1.5, 1.5);
        break;
    }
    case CatalogIcon::menu:
        // A list: a dot and a line per entry.
        for (double y : {7.0, 12.0, 17.0}) {
            line(p, 9, y, 20, y);
            p.drawPoint(QPointF(4.5, y));
        }
        break;
    case CatalogIcon::ruler:
        p.drawRoundedRect(QRectF(2.5, 8, 19, 8), 1.5, 1.5);
        // Marks hang from the upper edge every 4 units; the second and fourth are longer, down to
        // 12.5. The exact comparison of doubles works because both sides are the same literals.
        for (double x : {6.5, 10.5, 14.5, 18.5}) line(p, x, 8, x, x == 10.5 || x == 18.5 ? 12.5 : 11);
        break;
    case CatalogIcon::search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        // The handle starts just outside the circle, whose edge on the diagonal is at about 14.7.
        line(p, 15, 15, 20, 20);
        break;
    }
}

} // namespace

void paintCatalogIcon(QPainter &painter, CatalogIcon icon, const QRectF &rect, const QColor &color) {
    // These four have empty cases in paintOnGrid() and would come out blank without these returns.
    // A new icon needs a shape there or a line here.
    if (icon == CatalogIcon::arrowBack) return paintDrawnIcon(painter, DrawnIcon::arrowBack, rect, color);
    if (icon == CatalogIcon::box) return paintDrawnIcon(painter, DrawnIcon::box, rect, color);
    if (icon == CatalogIcon::check) return paintDrawnIcon(painter, DrawnIcon::check, rect, color);
    if (icon == CatalogIcon::close) return paintDrawnIcon(painter, DrawnIcon::close, rect, color);
    paintOnIconGrid(painter, rect, [&](QPainter &p) { paintOnGrid(p, icon, color); });
}

QIcon catalogIcon(CatalogIcon icon, const QColor &color, int size) {
    return paintedIcon(size, [&](QPainter &p) { paintCatalogIcon(p, icon, QRectF(0, 0, size, size), color); });
}

} // namespace qev
