#pragma once

class QPainter;
class QRectF;

namespace qev {

struct AppBoxDecoration;

// Paints a themed box (shadows, fill, border) into `rect`, for widgets that draw their own
// surface, such as a card read from AppThemeData::cardDecoration. Shadows spill outside `rect`,
// so leave room for them.
void paintBoxDecoration(QPainter &painter, const QRectF &rect, const AppBoxDecoration &decoration);

} // namespace qev
