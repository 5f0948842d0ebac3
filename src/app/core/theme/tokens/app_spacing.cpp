/*
 * Lists the six spacing steps by key and member, smallest default first, as the one static table
 * through which AppSpacing::lerp reaches the fields.
 */
#include "core/theme/tokens/app_spacing.h"

namespace qev {

const std::array<NamedLength<AppSpacing>, 6> &AppSpacing::fields() {
    using F = NamedLength<AppSpacing>;
    static const std::array<F, 6> list{{
        F{QLatin1StringView("xs"), &AppSpacing::xs},
        F{QLatin1StringView("sm"), &AppSpacing::sm},
        F{QLatin1StringView("md"), &AppSpacing::md},
        F{QLatin1StringView("lg"), &AppSpacing::lg},
        F{QLatin1StringView("xl"), &AppSpacing::xl},
        F{QLatin1StringView("xxl"), &AppSpacing::xxl},
    }};
    return list;
}

} // namespace qev
