/*
 * Draws the line icons of the store setup screens as vector shapes, so one set of coordinates
 * serves icons of different sizes and colours. The shapes are laid out on a 24-unit square by
 * paintOnGrid. paintStoreSetupIcon maps that square onto a caller's rectangle, and storeSetupIcon
 * wraps the same painting in a square QIcon. A new icon needs a value in the enum and a case in
 * the switch, with its coordinates kept inside 0 to 24.
 */
#include "features/settings/presentation/widgets/store_setup_icons.h"

#include "common_widgets/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <tuple>

namespace qev {

namespace {

// Pen widths here are in grid units like the coordinates. The brush is cleared so that closed
// shapes such as the table top stay outlines.
void paintOnGrid(QPainter &p, StoreSetupIcon icon, const QColor &color) {
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case StoreSetupIcon::plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case StoreSetupIcon::plusCircle: {
        // The two bars, 2 wide and 11 long, are cut out of the disc rather than painted over it,
        // so the background shows through the plus. fillPath ignores the pen, so the radius of 10
        // is the real edge.
        QPainterPath disc;
        disc.addEllipse(QPointF(12, 12), 10, 10);
        QPainterPath cross;
        cross.addRect(QRectF(11, 6.5, 2, 11));
        cross.addRect(QRectF(6.5, 11, 11, 2));
        p.fillPath(disc.subtracted(cross.simplified()), color);
        break;
    }
    case StoreSetupIcon::table:
        p.drawRoundedRect(QRectF(3, 7, 18, 3.5), 1, 1);
        p.drawLine(QPointF(6, 10.5), QPointF(6, 19));
        p.drawLine(QPointF(18, 10.5), QPointF(18, 19));
        p.drawLine(QPointF(9, 4), QPointF(15, 4));
        break;
    case StoreSetupIcon::menuBook: {
        QPainterPath book;
        book.moveTo(12, 6.5);
        book.cubicTo(9.5, 4.8, 6, 4.5, 3, 5.2);
        book.lineTo(3, 18.5);
        book.cubicTo(6, 17.8, 9.5, 18.1, 12, 19.8);
        book.cubicTo(14.5, 18.1, 18, 17.8, 21, 18.5);
        book.lineTo(21, 5.2);
        book.cubicTo(18, 4.5, 14.5, 4.8, 12, 6.5);
        // The outline is back at the top of the spine here, and this last stroke draws the spine
        // down to the bottom edge.
        book.lineTo(12, 19.8);
        p.drawPath(book);
        break;
    }
    case StoreSetupIcon::notePen: {
        QPainterPath note;
        note.moveTo(13, 20);
        note.lineTo(4, 20);
        note.lineTo(4, 4);
        note.lineTo(16, 4);
        // The note's outline stays open between here and its start at (13, 20), leaving room for
        // the pen drawn across that corner.
        note.lineTo(16, 9);
        p.drawPath(note);
        p.drawLine(QPointF(7, 8.5), QPointF(13, 8.5));
        p.drawLine(QPointF(7, 12.5), QPointF(11, 12.5));
        QPainterPath pen2;
        pen2.moveTo(20.5, 11.5);
        pen2.lineTo(14, 18);
        pen2.lineTo(13.2, 20.8);
        pen2.lineTo(16, 20);
        pen2.lineTo(22.5, 13.5);
        pen2.closeSubpath();
        p.drawPath(pen2);
        break;
    }
    case StoreSetupIcon::shoppingBag: {
        p.drawRoundedRect(QRectF(4, 8, 16, 13), 2, 2);
        QPainterPath handle;
        handle.moveTo(8.5, 10.5);
        handle.lineTo(8.5, 6.5);
        // Starts at the left end of the circle, (8.5, 6.5), and the negative sweep runs clockwise
        // over the top to (15.5, 6.5), where the right side goes down.
        handle.arcTo(QRectF(8.5, 3, 7, 7), 180, -180);
        handle.lineTo(15.5, 10.5);
        p.drawPath(handle);
        break;
    }
    case StoreSetupIcon::move:
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        for (const auto &[a, b, c] : {std::tuple{QPointF(9, 6), QPointF(12, 3), QPointF(15, 6)},
                                      std::tuple{QPointF(9, 18), QPointF(12, 21), QPointF(15, 18)},
                                      std::tuple{QPointF(6, 9), QPointF(3, 12), QPointF(6, 15)},
                                      std::tuple{QPointF(18, 9), QPointF(21, 12), QPointF(18, 15)}}) {
            p.drawLine(a, b);
            p.drawLine(b, c);
        }
        break;
    case StoreSetupIcon::cancelCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(9, 9), QPointF(15, 15));
        p.drawLine(QPointF(15, 9), QPointF(9, 15));
        break;
    case StoreSetupIcon::chevronRight:
        p.drawLine(QPointF(9, 6), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(9, 18));
        break;
    case StoreSetupIcon::search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        p.drawLine(QPointF(15, 15), QPointF(20, 20));
        break;
    case StoreSetupIcon::check:
        pen.setWidthF(2.4);
        // The painter holds its own copy of the pen, so the wider stroke takes effect only once it
        // is set again.
        p.setPen(pen);
        p.drawLine(QPointF(6, 12.5), QPointF(10, 16.5));
        p.drawLine(QPointF(10, 16.5), QPointF(18, 8));
        break;
    }
}

} // namespace

void paintStoreSetupIcon(QPainter &painter, StoreSetupIcon icon, const QRectF &rect, const QColor &color) {
    paintOnIconGrid(painter, rect, [&](QPainter &p) { paintOnGrid(p, icon, color); });
}

QIcon storeSetupIcon(StoreSetupIcon icon, const QColor &color, int size) {
    // Captures by value, so the paint function does not depend on the caller's colour object.
    return paintedIcon(size,
                       [=](QPainter &painter) { paintStoreSetupIcon(painter, icon, QRectF(0, 0, size, size), color); });
}

} // namespace qev
