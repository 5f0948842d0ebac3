#pragma once

#include <QColor>
#include <QMarginsF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qev {

// Interpolation of the values theme tokens are made of, used while one theme blends into the next.
namespace themelerp {

inline double lerpDouble(double a, double b, double t) { return a + (b - a) * t; }

// Absent on one side takes the other side's value, as both would otherwise have to be present.
inline std::optional<double> lerpOptional(std::optional<double> a, std::optional<double> b, double t) {
    if (!a && !b) return std::nullopt;
    return lerpDouble(a.value_or(*b), b.value_or(*a), t);
}

// Channel by channel in 8-bit ARGB, rounded.
inline QColor lerpColor(const QColor &a, const QColor &b, double t) {
    auto channel = [t](int x, int y) { return std::clamp(static_cast<int>(std::lround(lerpDouble(x, y, t))), 0, 255); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

inline std::optional<QColor> lerpOptionalColor(const std::optional<QColor> &a, const std::optional<QColor> &b,
                                               double t) {
    if (!a && !b) return std::nullopt;
    // A missing side fades from (or to) the same colour fully transparent.
    const QColor from = a ? *a : QColor(b->red(), b->green(), b->blue(), 0);
    const QColor to = b ? *b : QColor(a->red(), a->green(), a->blue(), 0);
    return lerpColor(from, to, t);
}

inline QMarginsF lerpInsets(const QMarginsF &a, const QMarginsF &b, double t) {
    return QMarginsF(lerpDouble(a.left(), b.left(), t), lerpDouble(a.top(), b.top(), t),
                     lerpDouble(a.right(), b.right(), t), lerpDouble(a.bottom(), b.bottom(), t));
}

// Insets with the same horizontal and vertical amounts on opposite sides.
inline QMarginsF symmetricInsets(double horizontal, double vertical) {
    return QMarginsF(horizontal, vertical, horizontal, vertical);
}
inline QMarginsF allInsets(double value) { return QMarginsF(value, value, value, value); }

// `color` with its opacity replaced (0..1), as tokens write "primary at 0.12".
inline QColor withOpacity(const QColor &color, double opacity) {
    QColor c = color;
    c.setAlpha(std::clamp(static_cast<int>(std::lround(255.0 * opacity)), 0, 255));
    return c;
}

} // namespace themelerp

} // namespace qev
