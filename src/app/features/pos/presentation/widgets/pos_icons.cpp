/*
 * Draws the icons with painter strokes and dots, so one drawing serves any size and colour.
 * paintPosIcon is the base path: it sets up the icon grid and hands over to the one switch that
 * holds the shapes, and posIcon wraps that same path in a QIcon. Buttons can also carry their icon
 * kind as a property, which a later tint pass over a widget tree reads to redraw each tagged
 * button in a new colour. A button therefore has to be tagged before the tint pass reaches it.
 */
#include "features/pos/presentation/widgets/pos_icons.h"

#include "common_widgets/drawn_icon.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

namespace qev {

namespace {

void line(QPainter &p, double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }

// Fills a circle of radius r around (x, y). The save and restore bring back the outline pen and
// empty brush, so strokes drawn after a dot still show and stay unfilled.
void dot(QPainter &p, const QColor &color, double x, double y, double r) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(x, y), r, r);
    p.restore();
}

void paintOnGrid(QPainter &p, PosIcon icon, const QColor &color) {
    // The width is in painter units, so it scales with the painter's transform along with the
    // shapes.
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // There is no default case: a value without a case here draws nothing.
    switch (icon) {
    case PosIcon::add:
        line(p, 12, 5, 12, 19);
        line(p, 5, 12, 19, 12);
        break;
    case PosIcon::remove: line(p, 5, 12, 19, 12); break;
    case PosIcon::chair: {
        // A lounge chair: a reclined back, the seat and two legs.
        QPainterPath back;
        back.moveTo(5, 5);
        back.quadTo(5.5, 12, 7.5, 14);
        p.drawPath(back);
        p.drawRoundedRect(QRectF(6, 13, 13, 3.5), 1.5, 1.5);
        line(p, 8, 16.5, 7, 20);
        line(p, 17, 16.5, 18, 20);
        line(p, 16, 13, 18.5, 9.5);
        break;
    }
    case PosIcon::cart:
        p.drawPolyline(QPolygonF(
            {QPointF(3, 4.5), QPointF(5.5, 4.5), QPointF(8, 15), QPointF(18, 15), QPointF(20, 8), QPointF(6.5, 8)}));
        dot(p, color, 9, 19, 1.6);
        dot(p, color, 17, 19, 1.6);
        break;
    case PosIcon::person:
        p.drawEllipse(QPointF(12, 8), 3.8, 3.8);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This is the upper half of the ellipse, from (19, 20) over (12, 14) to (5, 20); the
        // rectangle reaches down to y = 26, but nothing is drawn below 20.
        p.drawArc(QRectF(5, 14, 14, 12), 0, 180 * 16);
        break;
    case PosIcon::edit:
        p.drawPolygon(QPolygonF(
            {QPointF(5, 19), QPointF(5.5, 15.5), QPointF(15.5, 5.5), QPointF(18.5, 8.5), QPointF(8.5, 18.5)}));
        line(p, 13.5, 7.5, 16.5, 10.5);
        break;
    case PosIcon::info:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        line(p, 12, 11, 12, 16.5);
        dot(p, color, 12, 7.8, 1.2);
        break;
    case PosIcon::search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        line(p, 15, 15, 20, 20);
        break;
    case PosIcon::trash:
        line(p, 4.5, 6.5, 19.5, 6.5);
        p.drawPolyline(QPolygonF({QPointF(9.5, 6.5), QPointF(9.5, 4), QPointF(14.5, 4), QPointF(14.5, 6.5)}));
        p.drawPolyline(QPolygonF({QPointF(6.5, 6.5), QPointF(7.5, 20), QPointF(16.5, 20), QPointF(17.5, 6.5)}));
        line(p, 10.3, 10, 10.3, 16.5);
        line(p, 13.7, 10, 13.7, 16.5);
        break;
    case PosIcon::more:
        dot(p, color, 12, 5.5, 1.8);
        dot(p, color, 12, 12, 1.8);
        dot(p, color, 12, 18.5, 1.8);
        break;
    case PosIcon::close:
        line(p, 6, 6, 18, 18);
        line(p, 18, 6, 6, 18);
        break;
    case PosIcon::check: p.drawPolyline(QPolygonF({QPointF(5.5, 12.5), QPointF(10, 17), QPointF(18.5, 7.5)})); break;
    case PosIcon::note:
        p.drawRoundedRect(QRectF(5, 3.5, 14, 17), 2, 2);
        line(p, 8.5, 8.5, 15.5, 8.5);
        line(p, 8.5, 12, 15.5, 12);
        line(p, 8.5, 15.5, 12.5, 15.5);
        break;
    case PosIcon::card:
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        line(p, 3, 9.5, 21, 9.5);
        line(p, 6.5, 15, 10.5, 15);
        break;
    case PosIcon::gift:
        p.drawRect(QRectF(4, 9, 16, 4));
        p.drawPolyline(QPolygonF({QPointF(5.5, 13), QPointF(5.5, 20), QPointF(18.5, 20), QPointF(18.5, 13)}));
        line(p, 12, 9, 12, 20);
        // Two three-quarter loops that meet at (12, 6.75). The left one runs from there over its
        // top to (9.75, 9) on the lid; the right one starts at (14.25, 9) and ends at the meeting
        // point.
        p.drawArc(QRectF(7.5, 4.5, 4.5, 4.5), 0, 270 * 16);
        p.drawArc(QRectF(12, 4.5, 4.5, 4.5), -90 * 16, 270 * 16);
        break;
    case PosIcon::warning:
        p.drawPolygon(QPolygonF({QPointF(12, 3.5), QPointF(21, 19.5), QPointF(3, 19.5)}));
        line(p, 12, 9.5, 12, 14);
        dot(p, color, 12, 16.8, 1.2);
        break;
    case PosIcon::chevronRight:
        p.drawPolyline(QPolygonF({QPointF(9, 5.5), QPointF(15.5, 12), QPointF(9, 18.5)}));
        break;
    }
}

} // namespace

void paintPosIcon(QPainter &painter, PosIcon icon, const QRectF &rect, const QColor &color) {
    paintOnIconGrid(painter, rect, [&](QPainter &p) { paintOnGrid(p, icon, color); });
}

QIcon posIcon(PosIcon icon, const QColor &color, int size) {
    // The values are captured by copy, so the callback does not depend on this call's arguments
    // still existing when it runs.
    return paintedIcon(size,
                       [icon, color, size](QPainter &p) { paintPosIcon(p, icon, QRectF(0, 0, size, size), color); });
}

namespace {
constexpr const char *kIconKindProperty = "qevPosIcon";
} // namespace

// Stores only the kind, as an int; the button's icon does not change until tintPosIcons runs.
void setPosIconKind(QAbstractButton *button, PosIcon icon) { button->setProperty(kIconKindProperty, int(icon)); }

void tintPosIcons(QWidget *root, const QColor &color) {
    QList<QAbstractButton *> buttons = root->findChildren<QAbstractButton *>();
    // findChildren returns descendants but not the root, so a root that is itself a button is
    // added here.
    if (auto *self = qobject_cast<QAbstractButton *>(root)) buttons << self;
    for (QAbstractButton *button : std::as_const(buttons)) {
        const QVariant kind = button->property(kIconKindProperty);
        // Buttons without the property give an invalid QVariant and keep their icon. The drawing
        // takes the width of iconSize as its square size, so a later change of iconSize needs
        // another tint to redraw at that size.
        if (kind.isValid()) button->setIcon(posIcon(PosIcon(kind.toInt()), color, button->iconSize().width()));
    }
}

} // namespace qev
