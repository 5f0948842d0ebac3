#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace qev {

// Line icons of the store setup screens, drawn on a 24-unit grid in any colour.
enum class StoreSetupIcon {
    plus,        // a large plus (free slot or cell)
    plusCircle,  // a filled circle with a plus cut out (add a group or an area)
    table,       // a restaurant table, outlined
    menuBook,    // an open menu book, outlined
    notePen,     // a note with a pen, outlined
    shoppingBag, // a shopping bag
    move,        // four arrows from the centre
    cancelCircle,
    chevronRight,
    search,
    check,
};

void paintStoreSetupIcon(QPainter &painter, StoreSetupIcon icon, const QRectF &rect, const QColor &color);
QIcon storeSetupIcon(StoreSetupIcon icon, const QColor &color, int size = 24);

} // namespace qev
