#pragma once

#include "core/theme/app_theme_id.h"

#include <QString>

#include <memory>

namespace qev {

class ThemeData;

// One registered theme. Configurations are the same theme when their ids are equal.
struct AppThemeConfig {
    QString id;
    QString displayName;
    QString description;
    std::shared_ptr<const ThemeData> themeData;
    bool isDark = false;

    static AppThemeConfig fromEnumId(AppThemeId id, const QString &displayName, const QString &description,
                                     std::shared_ptr<const ThemeData> themeData, bool isDark = false);

    bool operator==(const AppThemeConfig &other) const { return id == other.id; }
};

} // namespace qev
