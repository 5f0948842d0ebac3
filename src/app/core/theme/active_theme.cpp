#include "core/theme/active_theme.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"

std::shared_ptr<const ThemeData> activeThemeData(const ThemeController *controller, const AppTheme &legacy,
                                                 bool systemIsDark) {
    if (controller && controller->currentConfig() && controller->currentConfig()->themeData)
        return controller->currentConfig()->themeData;
    const bool dark = legacy.themeMode() == ThemeMode::dark || (legacy.themeMode() == ThemeMode::system && systemIsDark);
    return std::make_shared<const ThemeData>(dark ? legacy.darkTheme() : legacy.lightTheme());
}
