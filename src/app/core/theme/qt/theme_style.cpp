/*
 * Paints check boxes, radio buttons and arrows itself and leaves the remaining primitives to
 * Fusion. drawPrimitive picks a helper, which reads its colours from the palette in the style
 * option at paint time, so nothing is cached and a new palette shows at the next repaint.
 * pixelMetric reports the indicator size that layout reserves. Both drawing helpers save and
 * restore the painter, because its state belongs to the caller.
 */
#include "core/theme/qt/theme_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace qev {

namespace {
constexpr int indicatorSize = 18;

// A chevron pointing up or down, centred in `rect`.
void drawChevron(QPainter *painter, const QRectF &rect, bool up, const QColor &color) {
    // The width is capped at 10 so that a wide rect does not get a huge arrow. As y grows
    // downwards, a positive `dir` puts the tip below the ends: in a rect 12 wide, w is 7.2 and h
    // is 3.6, so a down chevron runs from 1.8 above the centre to 1.8 below it.
    const double w = std::min(10.0, rect.width() * 0.6);
    const double h = w / 2;
    const QPointF c = rect.center();
    const double dir = up ? -1 : 1;
    QPainterPath path;
    path.moveTo(c.x() - w / 2, c.y() - dir * h / 2);
    path.lineTo(c.x(), c.y() + dir * h / 2);
    path.lineTo(c.x() + w / 2, c.y() - dir * h / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->restore();
}

QColor arrowColor(const QStyleOption *option) {
    const bool enabled = option->state & QStyle::State_Enabled;
    // Naming the Active group keeps an enabled arrow's colour the same when its window becomes
    // inactive.
    return option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
}

// A check box or radio button in the theme's colours: outlined when off, filled when on.
void drawIndicator(QPainter *painter, const QStyleOption *option, bool round) {
    const QPalette &pal = option->palette;
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool on = option->state & QStyle::State_On;
    const bool partial = option->state & QStyle::State_NoChange;
    const QColor accent = enabled ? pal.color(QPalette::Highlight) : pal.color(QPalette::Disabled, QPalette::Text);
    const QColor outline = enabled ? pal.color(QPalette::Mid) : pal.color(QPalette::Disabled, QPalette::Text);
    // A pen straddles its path, so outlines are inset once more than fills: an 18 wide rect gives
    // a 16 wide box, and a 2 wide pen on a 14 wide shape reaches exactly the box's edge.
    const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (round) {
        painter->setPen(QPen(on ? accent : outline, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(box.adjusted(1, 1, -1, -1));
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(accent);
            // In a 16 wide box the inset is 4.48, which leaves a dot about 7 wide.
            const double inset = box.width() * 0.28;
            painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        }
    } else if (on || partial) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawRoundedRect(box, 3, 3);
        painter->setPen(QPen(pal.color(QPalette::HighlightedText), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath mark;
        // The partial state is tested first, so its dash wins over the tick if both flags are set.
        if (partial) {
            mark.moveTo(box.left() + box.width() * 0.25, box.center().y());
            mark.lineTo(box.right() - box.width() * 0.25, box.center().y());
        } else {
            mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        }
        painter->drawPath(mark);
    } else {
        painter->setPen(QPen(outline, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
    painter->restore();
}
} // namespace

// The proxy takes ownership of the Fusion style it is given.
ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("qevtheme"));
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const {
    switch (element) {
    case PE_IndicatorCheckBox: drawIndicator(painter, option, false); return;
    case PE_IndicatorRadioButton: drawIndicator(painter, option, true); return;
    case PE_IndicatorArrowDown:
    case PE_IndicatorSpinDown:
    case PE_IndicatorSpinMinus: drawChevron(painter, option->rect, false, arrowColor(option)); return;
    case PE_IndicatorArrowUp:
    case PE_IndicatorSpinUp:
    case PE_IndicatorSpinPlus: drawChevron(painter, option->rect, true, arrowColor(option)); return;
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const {
    switch (metric) {
    // One size for both axes and both kinds of indicator keeps them square.
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return indicatorSize;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 8;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace qev
