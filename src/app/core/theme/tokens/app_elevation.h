#pragma once

#include "core/theme/tokens/app_shadow.h"
#include "core/theme/tokens/named_lengths.h"
#include "core/theme/tokens/theme_extension.h"

#include <QList>

namespace qev {

// Elevation levels. The shadow lists are fixed and do not follow the six numbers.
struct AppElevation final : ThemeExtensionOf<AppElevation> {
    double none = 0;
    double level1 = 1;
    double level2 = 3;
    double level3 = 6;
    double level4 = 8;
    double level5 = 12;

    QList<AppShadow> level1Shadow() const;
    QList<AppShadow> level2Shadow() const;
    QList<AppShadow> level3Shadow() const;

    AppElevation lerp(const AppElevation &other, double t) const { return lerpLengths(*this, other, t, fields()); }
    static const std::array<NamedLength<AppElevation>, 6> &fields();

    bool operator==(const AppElevation &) const = default;
};

} // namespace qev
