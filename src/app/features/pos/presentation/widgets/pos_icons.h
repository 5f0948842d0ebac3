#pragma once

#include <QColor>
#include <QIcon>

class QAbstractButton;
class QPainter;
class QRectF;
class QWidget;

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

// Marks `button` to show `icon` at its icon size, drawn by tintPosIcons in the theme's colour of
// the moment: a widget calls tintPosIcons from its applyTheme.
void setPosIconKind(QAbstractButton *button, PosIcon icon);
// Draws the icon of each button under `root` (itself included) marked by setPosIconKind in `color`.
void tintPosIcons(QWidget *root, const QColor &color);

} // namespace qev
