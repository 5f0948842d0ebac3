/*
 * Draws the small line icons of the unpaid-order views as vector strokes in a given colour, either
 * straight onto a painter or as a QIcon. The QIcon path goes through the same drawing routine, so
 * both look alike.
 */
#include "features/unpaid_orders/presentation/widgets/unpaid_icons.h"

#include "common_widgets/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace qev {

void paintUnpaidIcon(QPainter &painter, UnpaidIcon icon, const QRectF &rect, const QColor &color) {
    paintOnIconGrid(painter, rect, [&](QPainter &g) {
        // Round caps and joins also shape the error mark's dot below. The empty brush keeps the
        // closed shapes as outlines.
        g.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.setBrush(Qt::NoBrush);
        // There is no default branch: a new enum value draws nothing until it gets its own case.
        switch (icon) {
        case UnpaidIcon::chevronRight: g.drawPolyline(QPolygonF({{9, 6}, {15, 12}, {9, 18}})); break;
        case UnpaidIcon::expandMore: g.drawPolyline(QPolygonF({{6, 9}, {12, 15}, {18, 9}})); break;
        case UnpaidIcon::receipt: {
            // A slip with a torn lower edge and three lines.
            QPainterPath slip;
            // The lower edge zigzags between y 21 and 19.5, and closeSubpath adds the left side
            // from (5, 21) up to (5, 3).
            slip.moveTo(5, 3);
            slip.lineTo(19, 3);
            slip.lineTo(19, 21);
            slip.lineTo(16.7, 19.5);
            slip.lineTo(14.3, 21);
            slip.lineTo(12, 19.5);
            slip.lineTo(9.7, 21);
            slip.lineTo(7.3, 19.5);
            slip.lineTo(5, 21);
            slip.closeSubpath();
            g.drawPath(slip);
            g.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
            g.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
            g.drawLine(QPointF(8.5, 16), QPointF(12.5, 16));
            break;
        }
        case UnpaidIcon::filterList:
            g.drawLine(QPointF(4, 7), QPointF(20, 7));
            g.drawLine(QPointF(7, 12), QPointF(17, 12));
            g.drawLine(QPointF(10, 17), QPointF(14, 17));
            break;
        case UnpaidIcon::search:
            g.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
            g.drawLine(QPointF(15.5, 15.5), QPointF(20.5, 20.5));
            break;
        case UnpaidIcon::error:
            g.drawEllipse(QPointF(12, 12), 9, 9);
            g.drawLine(QPointF(12, 7.5), QPointF(12, 13));
            // A stroke only 0.1 long: with the round caps of the 2-wide pen it shows as a dot.
            g.drawLine(QPointF(12, 16.5), QPointF(12, 16.6));
            break;
        }
    });
}

QIcon unpaidIcon(UnpaidIcon icon, const QColor &color, int size) {
    return paintedIcon(size,
                       [icon, color, size](QPainter &p) { paintUnpaidIcon(p, icon, QRectF(0, 0, size, size), color); });
}

} // namespace qev
