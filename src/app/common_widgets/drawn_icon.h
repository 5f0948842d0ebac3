#pragma once

#include <QColor>
#include <QIcon>

#include <functional>

class QPainter;
class QRectF;

namespace qev {

// Small line icons drawn with QPainter on a 24-unit grid, so the app needs no icon font or image
// files and every icon takes any colour.
enum class DrawnIcon {
    menu,
    arrowBack,
    tune,
    settings,
    palette,
    speedometer,
    grid,
    barChart,
    box,
    people,
    sun,
    moon,
    check,
    close,
    minus,
    square,
    refresh,
};

// Paints `icon` scaled into `rect`.
void paintDrawnIcon(QPainter &painter, DrawnIcon icon, const QRectF &rect, const QColor &color);
// Runs `paint` with the painter mapped so that a 24 × 24 icon grid fills `rect` (antialiased; the
// painter's state is restored afterwards).
void paintOnIconGrid(QPainter &painter, const QRectF &rect, const std::function<void(QPainter &)> &paint);
// An icon of `size` logical pixels painted by `paint` on a transparent square (sharp at device
// pixel ratios 1 and 2).
QIcon paintedIcon(int size, const std::function<void(QPainter &)> &paint);
// The icon as a QIcon of `size` logical pixels (sharp at device pixel ratios 1 and 2).
QIcon drawnIcon(DrawnIcon icon, const QColor &color, int size = 24);

} // namespace qev
