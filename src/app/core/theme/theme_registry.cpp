/*
 * Holds the themes in a list searched from the front by id, which keeps the order of registration
 * at the cost of a linear lookup.
 */
#include "core/theme/theme_registry.h"

#include "core/theme/built_in_themes.h"

namespace qev {

void ThemeRegistry::initialize() {
    for (const AppThemeConfig &config : builtInThemes()) registerTheme(config);
}

void ThemeRegistry::registerTheme(const AppThemeConfig &config) {
    // Replacing in place keeps ids unique: registering a, b and then a again gives two themes,
    // with the new a still first.
    for (AppThemeConfig &existing : m_themes) {
        if (existing.id == config.id) {
            existing = config;
            return;
        }
    }
    m_themes.append(config);
}

std::optional<AppThemeConfig> ThemeRegistry::getThemeByStringId(const QString &id) const {
    for (const AppThemeConfig &config : m_themes)
        if (config.id == id) return config;
    return std::nullopt;
}

bool ThemeRegistry::hasThemeByStringId(const QString &id) const { return getThemeByStringId(id).has_value(); }

} // namespace qev
