/*
 * Draws a decoration in a fixed order, shadows first, then the fill, then an optional border, each
 * as a closed rounded path built by one helper. The order matters because each step paints over
 * the one before: a translucent fill lets the shadow under it show through.
 */
#include "core/theme/qt/box_decoration_painter.h"

#include "core/theme/qt/app_theme_data.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qev {

namespace {
QPainterPath roundedPath(const QRectF &rect, const AppBorderRadius &r, double grow = 0) {
    const QRectF box = rect.adjusted(-grow, -grow, grow, grow);
    // Corners grow and shrink with the box, so the outlines stay parallel: a radius of 12 with
    // grow -3.5 becomes 8.5. The upper limit keeps neighbouring arcs from crossing: in a 100 by 40
    // box a radius of 30 becomes 20.
    auto radius = [&](double value) { return std::clamp(value + grow, 0.0, std::min(box.width(), box.height()) / 2); };
    const double tl = radius(r.topLeft), tr = radius(r.topRight), br = radius(r.bottomRight), bl = radius(r.bottomLeft);
    QPainterPath path;
    path.moveTo(box.left() + tl, box.top());
    path.lineTo(box.right() - tr, box.top());
    path.arcTo(QRectF(box.right() - 2 * tr, box.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(box.right(), box.bottom() - br);
    path.arcTo(QRectF(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(box.left() + bl, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(box.left(), box.top() + tl);
    path.arcTo(QRectF(box.left(), box.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}
} // namespace

void paintBoxDecoration(QPainter &painter, const QRectF &rect, const AppBoxDecoration &decoration) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A blurred shadow as stacked layers growing across the blur width: where they overlap the
    // shadow is full, towards the edge it thins out.
    for (const AppShadow &shadow : decoration.boxShadow) {
        const QRectF base = rect.translated(shadow.offset);
        const int layers = std::max(1, static_cast<int>(std::ceil(shadow.blurRadius)));
        QColor layer = shadow.color;
        // Shares the alpha out, so the stacked layers together never exceed the shadow's own.
        layer.setAlphaF(shadow.color.alphaF() / layers);
        painter.setBrush(layer);
        for (int i = 0; i < layers; ++i) {
            // Takes the middle of each layer's slice of the blur: blur 8 and spread 0 give 8
            // layers, from -3.5 to 3.5. Without blur, the single layer grows by the spread alone.
            const double grow = shadow.spreadRadius - shadow.blurRadius / 2 + shadow.blurRadius * (i + 0.5) / layers;
            painter.drawPath(roundedPath(base, decoration.borderRadius, grow));
        }
    }
    painter.setBrush(decoration.color);
    painter.drawPath(roundedPath(rect, decoration.borderRadius));
    // The width is checked too because a pen of width 0 still draws a one-pixel line.
    if (decoration.borderColor && decoration.borderWidth > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(*decoration.borderColor, decoration.borderWidth));
        const double half = decoration.borderWidth / 2;
        painter.drawPath(roundedPath(rect.adjusted(half, half, -half, -half), decoration.borderRadius, -half));
    }
    painter.restore();
}

} // namespace qev
