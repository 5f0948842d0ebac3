#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace qev {

// The marks of the unpaid-order views, drawn on the 24 × 24 icon grid.
enum class UnpaidIcon { chevronRight, expandMore, receipt, filterList, search, error };

void paintUnpaidIcon(QPainter &painter, UnpaidIcon icon, const QRectF &rect, const QColor &color);
QIcon unpaidIcon(UnpaidIcon icon, const QColor &color, int size = 24);

} // namespace qev
