/*
 * Maps the six radius keys to their members; AppRadius::lerp blends through this table, which is
 * built once on first use and returned by reference.
 */
#include "core/theme/tokens/app_radius.h"

namespace qev {

const std::array<NamedLength<AppRadius>, 6> &AppRadius::fields() {
    using F = NamedLength<AppRadius>;
    static const std::array<F, 6> list{{
        F{QLatin1StringView("none"), &AppRadius::none},
        F{QLatin1StringView("sm"), &AppRadius::sm},
        F{QLatin1StringView("md"), &AppRadius::md},
        F{QLatin1StringView("lg"), &AppRadius::lg},
        F{QLatin1StringView("xl"), &AppRadius::xl},
        F{QLatin1StringView("full"), &AppRadius::full},
    }};
    return list;
}

} // namespace qev
