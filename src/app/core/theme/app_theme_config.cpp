/*
 * Builds a theme configuration for a built-in id, storing the enum as its text so that equality
 * compares text ids.
 */
#include "core/theme/app_theme_config.h"

namespace qev {

AppThemeConfig AppThemeConfig::fromEnumId(AppThemeId id, const QString &displayName, const QString &description,
                                          std::shared_ptr<const ThemeData> themeData, bool isDark) {
    return AppThemeConfig{appThemeIdValue(id), displayName, description, std::move(themeData), isDark};
}

} // namespace qev
