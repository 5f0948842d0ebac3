/*
 * Builds, scales and blends box shadows, singly or in lists. lerpList pairs shadows by index
 * through lerp and sends those left over on the longer side through scaled, so lists of unequal
 * length still blend.
 */
#include "core/theme/tokens/app_shadow.h"

#include "core/theme/tokens/theme_lerp.h"

#include <algorithm>

namespace qev {

AppShadow AppShadow::black(double opacity, QPointF offset, double blur, double spread) {
    return AppShadow{themelerp::withOpacity(QColor(0, 0, 0), opacity), offset, blur, spread};
}

AppShadow AppShadow::scaled(double factor) const {
    // The colour keeps its alpha; only the geometry shrinks or grows.
    return AppShadow{color, offset * factor, blurRadius * factor, spreadRadius * factor};
}

AppShadow AppShadow::lerp(const AppShadow &a, const AppShadow &b, double t) {
    return AppShadow{themelerp::lerpColor(a.color, b.color, t),
                     QPointF(themelerp::lerpDouble(a.offset.x(), b.offset.x(), t),
                             themelerp::lerpDouble(a.offset.y(), b.offset.y(), t)),
                     std::max(0.0, themelerp::lerpDouble(a.blurRadius, b.blurRadius, t)),
                     themelerp::lerpDouble(a.spreadRadius, b.spreadRadius, t)};
}

QList<AppShadow> AppShadow::lerpList(const QList<AppShadow> &a, const QList<AppShadow> &b, double t) {
    QList<AppShadow> out;
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) out.append(lerp(a[i], b[i], t));
    // The result keeps the longer length even at t = 0 or 1, where leftovers can have zero size.
    for (qsizetype i = common; i < a.size(); ++i) out.append(a[i].scaled(1.0 - t));
    for (qsizetype i = common; i < b.size(); ++i) out.append(b[i].scaled(t));
    return out;
}

} // namespace qev
