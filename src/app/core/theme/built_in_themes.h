#pragma once

#include "core/theme/app_theme_config.h"

#include <QList>

namespace qev {

// The six built-in themes, in registration order.
QList<AppThemeConfig> builtInThemes();

// The built-in "light" theme's data, for a page that keeps the light look whatever the theme.
std::shared_ptr<const ThemeData> lightThemeData();

} // namespace qev
