/*
 * Chooses between the controller's current theme data and the legacy light or dark one, falling
 * through when any link up to the data is null.
 */
#include "core/theme/active_theme.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"

namespace qev {

std::shared_ptr<const ThemeData> activeThemeData(const ThemeController *controller, const AppTheme &legacy,
                                                 bool systemIsDark) {
    if (controller && controller->currentConfig() && controller->currentConfig()->themeData)
        return controller->currentConfig()->themeData;
    // The older themes are fixed, so each is built once and shared.
    static const auto light = std::make_shared<const ThemeData>(legacy.lightTheme());
    // build is static and ignores the mode, so it doesn't matter which AppTheme instance gets here
    // first.
    static const auto dark = std::make_shared<const ThemeData>(legacy.darkTheme());
    const bool isDark = legacy.themeMode() == ThemeMode::dark ||
                        (legacy.themeMode() == ThemeMode::system && systemIsDark);
    return isDark ? dark : light;
}

} // namespace qev
