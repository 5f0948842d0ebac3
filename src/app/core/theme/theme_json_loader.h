#pragma once

#include "core/theme/app_theme_config.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace qev {

// Turns a theme file into a registered theme's configuration.
class ThemeJsonLoader {
public:
    virtual ~ThemeJsonLoader() = default;
    // The theme of one asset, or nothing when it cannot be read or is not a valid theme.
    virtual QCoro::Task<std::optional<AppThemeConfig>> loadThemeFromAsset(QString path) = 0;
    // The theme described by a theme file's text, or nothing when it is not a valid theme.
    virtual std::optional<AppThemeConfig> loadThemeFromJson(const QString &text) = 0;
};

} // namespace qev
