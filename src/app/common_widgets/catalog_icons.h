#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace qev {

// Line icons of the catalog screens, drawn on a 24-unit grid in any colour.
enum class CatalogIcon {
    add,
    addCircle,
    arrowBack,
    box,
    brokenImage,
    check,
    chevronRight,
    close,
    code,
    error,
    dropDown,
    edit,
    menu,
    money,
    percent,
    photo,
    priceTag,
    refresh,
    ruler,
    search,
};

void paintCatalogIcon(QPainter &painter, CatalogIcon icon, const QRectF &rect, const QColor &color);
QIcon catalogIcon(CatalogIcon icon, const QColor &color, int size = 24);

} // namespace qev
