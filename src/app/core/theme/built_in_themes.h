#pragma once

#include "core/theme/app_theme_config.h"

#include <QList>

namespace qev {

// The six built-in themes, in registration order.
QList<AppThemeConfig> builtInThemes();

} // namespace qev
