/*
 * Builds the fixed shadow lists for three elevation levels and the table that ties the six level
 * numbers to their keys. The shadows are literals, so a blend through the table changes the
 * numbers but not these lists.
 */
#include "core/theme/tokens/app_elevation.h"

namespace qev {

QList<AppShadow> AppElevation::level1Shadow() const { return {AppShadow::black(0.2, QPointF(0, 1), 2)}; }

QList<AppShadow> AppElevation::level2Shadow() const {
    return {AppShadow::black(0.2, QPointF(0, 1), 3, 1), AppShadow::black(0.14, QPointF(0, 2), 2)};
}

QList<AppShadow> AppElevation::level3Shadow() const {
    return {AppShadow::black(0.2, QPointF(0, 3), 4), AppShadow::black(0.14, QPointF(0, 1), 10),
            AppShadow::black(0.12, QPointF(0, 4), 5)};
}

const std::array<NamedLength<AppElevation>, 6> &AppElevation::fields() {
    using F = NamedLength<AppElevation>;
    // A number added to the struct also needs a row here and a larger array size, or lerpLengths
    // leaves it at the first group's value.
    static const std::array<F, 6> list{{
        F{QLatin1StringView("none"), &AppElevation::none},
        F{QLatin1StringView("level1"), &AppElevation::level1},
        F{QLatin1StringView("level2"), &AppElevation::level2},
        F{QLatin1StringView("level3"), &AppElevation::level3},
        F{QLatin1StringView("level4"), &AppElevation::level4},
        F{QLatin1StringView("level5"), &AppElevation::level5},
    }};
    return list;
}

} // namespace qev
