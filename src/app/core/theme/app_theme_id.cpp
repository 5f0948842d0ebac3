/*
 * Maps the built-in theme enum to its stored text ids and back. The switch in appThemeIdValue is
 * the single source of the texts, and both lookups search by comparing against it.
 */
#include "core/theme/app_theme_id.h"

#include <algorithm>

namespace qev {

QString appThemeIdValue(AppThemeId id) {
    switch (id) {
    case AppThemeId::light: return QStringLiteral("light");
    case AppThemeId::dark: return QStringLiteral("dark");
    case AppThemeId::blue: return QStringLiteral("blue");
    case AppThemeId::highContrast: return QStringLiteral("high_contrast");
    case AppThemeId::brandA: return QStringLiteral("brand_a");
    case AppThemeId::brandB: return QStringLiteral("brand_b");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QStringLiteral("light");
}

const std::array<AppThemeId, 6> &allAppThemeIds() {
    // A new enumerator must be added here too, or its text would resolve to light and not count as
    // built in.
    static const std::array<AppThemeId, 6> ids{AppThemeId::light,        AppThemeId::dark,   AppThemeId::blue,
                                               AppThemeId::highContrast, AppThemeId::brandA, AppThemeId::brandB};
    return ids;
}

AppThemeId appThemeIdFromString(const QString &text) {
    for (AppThemeId id : allAppThemeIds())
        if (appThemeIdValue(id) == text) return id;
    return AppThemeId::light;
}

bool isBuiltInThemeId(const QString &id) {
    const auto &ids = allAppThemeIds();
    return std::any_of(ids.begin(), ids.end(), [&id](AppThemeId builtIn) { return appThemeIdValue(builtIn) == id; });
}

} // namespace qev
