#pragma once

#include "core/theme/app_theme_config.h"

#include <QList>

#include <optional>

namespace qev {

// Every theme an application instance can show, by id, in the order ids were first registered.
// Filled at start (built-in themes, then theme files) and unchanged afterwards.
class ThemeRegistry {
public:
    // Registers the six built-in themes.
    void initialize();
    // Puts the theme under its id; an id registered before keeps its place with the new theme.
    void registerTheme(const AppThemeConfig &config);

    std::optional<AppThemeConfig> getThemeByStringId(const QString &id) const;
    bool hasThemeByStringId(const QString &id) const;
    bool hasTheme(AppThemeId id) const { return hasThemeByStringId(appThemeIdValue(id)); }
    QList<AppThemeConfig> getAllThemes() const { return m_themes; }

private:
    QList<AppThemeConfig> m_themes;
};

} // namespace qev
