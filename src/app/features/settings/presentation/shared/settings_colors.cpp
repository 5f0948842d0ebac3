/*
 * Shifts a colour lighter or darker until it stands out enough from a background, measured by the
 * WCAG contrast ratio.
 */
#include "features/settings/presentation/shared/settings_colors.h"

#include <algorithm>
#include <cmath>

namespace qev {

namespace {

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor &c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor readableOn(const QColor &color, const QColor &background, double ratio) {
    QColor result = color.toRgb();
    result.setAlpha(255);
    // Around 0.18 both ends of the scale do about equally well: white gives 1.05 / 0.23 = 4.57,
    // black 0.23 / 0.05 = 4.6.
    const bool darken = luminance(background) > 0.18;
    // The cap of 40 steps ends the loop even when the ratio is out of reach.
    for (int step = 0; step < 40 && contrast(result, background) < ratio; ++step)
        result = darken ? result.darker(106) : result.lighter(106);
    // A mid-tone background may need the very end of the scale.
    if (contrast(result, background) < ratio) result = darken ? QColor(Qt::black) : QColor(Qt::white);
    return result;
}

} // namespace qev
