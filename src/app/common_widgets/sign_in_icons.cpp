/*
 * Draws each icon from strokes and simple shapes in grid units, with y growing downwards.
 * paintSignInIcon() hands the target rectangle to the shared grid helper and draws through
 * paintOnGrid(); signInIcon() goes the same way to make a QIcon, so both give the same picture.
 */
#include "common_widgets/sign_in_icons.h"

#include "common_widgets/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace qev {

namespace {

void polyline(QPainter &p, std::initializer_list<QPointF> points) { p.drawPolyline(QPolygonF(points)); }

// The round pen and the empty brush set here serve every case; a case that needs others sets them
// itself.
void paintOnGrid(QPainter &p, SignInIcon icon, const QColor &color) {
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case SignInIcon::person: {
        p.drawEllipse(QPointF(12, 8), 3.8, 3.8);
        QPainterPath body;
        body.moveTo(4.5, 20);
        body.cubicTo(5.5, 14.5, 18.5, 14.5, 19.5, 20);
        p.drawPath(body);
        break;
    }
    case SignInIcon::lock: {
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        QPainterPath shackle;
        shackle.moveTo(8, 10.5);
        shackle.lineTo(8, 7.5);
        // Starts at the left end (8, 7.5) and sweeps clockwise, as negative angles do in Qt, over
        // the top at y 3.5 to (16, 7.5).
        shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        shackle.lineTo(16, 10.5);
        p.drawPath(shackle);
        p.drawLine(QPointF(12, 14.5), QPointF(12, 16.5));
        break;
    }
    case SignInIcon::eye:
    case SignInIcon::eyeOff: {
        QPainterPath lids;
        lids.moveTo(2.5, 12);
        // A quadratic curve goes only halfway to its control point: the upper lid peaks at (12 +
        // 2.5) / 2 = 7.25 and the lower one at 16.75, which leaves room for the iris from 8.8 to
        // 15.2.
        lids.quadTo(12, 2.5, 21.5, 12);
        lids.quadTo(12, 21.5, 2.5, 12);
        p.drawPath(lids);
        p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
        if (icon == SignInIcon::eyeOff) p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case SignInIcon::globe:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        break;
    case SignInIcon::chevronDown: polyline(p, {{7, 9.5}, {12, 14.5}, {17, 9.5}}); break;
    case SignInIcon::chevronLeft: polyline(p, {{14.5, 6}, {8.5, 12}, {14.5, 18}}); break;
    case SignInIcon::chevronRight: polyline(p, {{9.5, 6}, {15.5, 12}, {9.5, 18}}); break;
    case SignInIcon::arrowForward:
        p.drawLine(QPointF(4.5, 12), QPointF(19, 12));
        polyline(p, {{13, 5.5}, {19.5, 12}, {13, 18.5}});
        break;
    case SignInIcon::store: {
        // An awning over a shop front with its door.
        QPainterPath awning;
        awning.moveTo(4, 9);
        awning.lineTo(5.5, 4);
        awning.lineTo(18.5, 4);
        awning.lineTo(20, 9);
        awning.closeSubpath();
        p.drawPath(awning);
        p.drawLine(QPointF(5, 9), QPointF(5, 20));
        p.drawLine(QPointF(19, 9), QPointF(19, 20));
        p.drawLine(QPointF(3.5, 20), QPointF(20.5, 20));
        p.drawRect(QRectF(10, 14, 4, 6));
        break;
    }
    case SignInIcon::refresh: {
        QPainterPath arc;
        // Moves to the arc's start first; arcTo() alone would draw a line there from the path's
        // origin.
        arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        // 290 degrees counter-clockwise from 60 leaves a gap of 70. The arc starts near (15.75,
        // 5.5), where the arrowhead's corner is put.
        arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 290);
        p.drawPath(arc);
        polyline(p, {{13.5, 3}, {16.5, 5.6}, {13.2, 8}});
        break;
    }
    case SignInIcon::error:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        // Without a pen the dot keeps its radius of 1.3; the 2-unit outline would add 1 to it.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 16.6), 1.3, 1.3);
        break;
    }
}

} // namespace

void paintSignInIcon(QPainter &painter, SignInIcon icon, const QRectF &rect, const QColor &color) {
    paintOnIconGrid(painter, rect, [&](QPainter &p) { paintOnGrid(p, icon, color); });
}

QIcon signInIcon(SignInIcon icon, const QColor &color, int size) {
    // Captured by value, so the lambda does not depend on the caller's `color`.
    return paintedIcon(size,
                       [icon, color, size](QPainter &p) { paintSignInIcon(p, icon, QRectF(0, 0, size, size), color); });
}

} // namespace qev
