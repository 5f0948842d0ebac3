/*
 * Paints one of four symbols in a fixed square, with the shapes given as fractions of m_size so
 * they scale with it. The setters store the new value and ask for a repaint; paintEvent() works
 * everything out from the stored kind, size and colour.
 */
#include "common_widgets/status_icon.h"

#include "common_widgets/accessibility.h"

#include <QPainter>
#include <QPainterPath>

namespace qev {

StatusIcon::StatusIcon(Kind kind, int size, QWidget *parent) : QWidget(parent), m_kind(kind), m_size(size) {
    setFixedSize(size, size);
    // It stands beside the message it marks, which says it all.
    hideFromAccessibility(this);
}

void StatusIcon::setKind(Kind kind) {
    m_kind = kind;
    update();
}

void StatusIcon::setColor(const QColor &color) {
    m_color = color;
    update();
}

void StatusIcon::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = m_size;
    // A tenth of the size, but at least 1.5 so small icons stay readable: 20 gives 2, 12 gives 1.5
    // and not 1.2.
    const qreal stroke = qMax(1.5, s / 10.0);
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The pen is centred on the outline, so half of it falls outside. At size 20 the circle starts
    // at 2 and its ink at 1, inside the widget.
    const QRectF circle(stroke, stroke, s - 2 * stroke, s - 2 * stroke);
    switch (m_kind) {
    case Kind::check: {
        QPainterPath path;
        path.moveTo(s * 0.2, s * 0.52);
        path.lineTo(s * 0.42, s * 0.74);
        path.lineTo(s * 0.8, s * 0.3);
        painter.drawPath(path);
        break;
    }
    case Kind::error:
        painter.drawEllipse(circle);
        painter.drawLine(QPointF(s * 0.36, s * 0.36), QPointF(s * 0.64, s * 0.64));
        painter.drawLine(QPointF(s * 0.64, s * 0.36), QPointF(s * 0.36, s * 0.64));
        break;
    case Kind::info:
    case Kind::warning: {
        painter.drawEllipse(circle);
        const bool info = m_kind == Kind::info;
        // The two kinds share a circle and swap dot and line. At size 20 the "i" has its dot at
        // 6.4 over a line from 9.2 to 14.4; the "!" has a line from 5.6 to 11.2 over a dot at 14.
        const qreal dotY = info ? s * 0.32 : s * 0.7;
        const qreal lineFrom = info ? s * 0.46 : s * 0.28;
        const qreal lineTo = info ? s * 0.72 : s * 0.56;
        painter.drawLine(QPointF(s / 2, lineFrom), QPointF(s / 2, lineTo));
        painter.setBrush(m_color);
        // The pen adds half a stroke around the fill, so the dot is two strokes across.
        painter.drawEllipse(QPointF(s / 2, dotY), stroke / 2, stroke / 2);
        break;
    }
    }
}

} // namespace qev
