#pragma once

#include "core/theme/app_theme_config.h"

#include <QList>

// The six built-in themes, in registration order.
QList<AppThemeConfig> builtInThemes();
