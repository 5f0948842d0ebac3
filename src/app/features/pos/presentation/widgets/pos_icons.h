#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace qev {

// Line icons of the sale screen, drawn on a 24-unit grid in any colour.
enum class PosIcon {
    add,
    remove,
    chair,
    cart,
    person,
    edit,
    info,
    search,
    trash,
    more,
    close,
    check,
    note,
    card,
    gift,
    warning,
    chevronRight,
};

void paintPosIcon(QPainter &painter, PosIcon icon, const QRectF &rect, const QColor &color);
QIcon posIcon(PosIcon icon, const QColor &color, int size = 24);

} // namespace qev
