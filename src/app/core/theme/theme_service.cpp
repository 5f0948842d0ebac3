/*
 * Decides which theme ids may be stored and which id suits the system setting or the hour. Lookups
 * and lists come from the registry, while the stored choice goes through the repository; the
 * service keeps no current theme of its own.
 */
#include "core/theme/theme_service.h"

#include "core/theme/theme_registry.h"

namespace qev {

ThemeService::ThemeService(std::unique_ptr<IThemeRepository> repository, std::shared_ptr<const ThemeRegistry> registry,
                           std::shared_ptr<const Clock> clock)
    : m_repository(std::move(repository)), m_registry(std::move(registry)), m_clock(std::move(clock)) {}

QString ThemeService::getInitialTheme() const { return m_repository->getSavedThemeOrDefaultString(); }

QCoro::Task<void> ThemeService::changeTheme(QString id) {
    // Checked before the save, so an unknown id leaves the stored choice as it was. The exception
    // surfaces when the task is awaited, not at the call.
    if (!m_registry->hasThemeByStringId(id))
        throw ThemeUnavailableError(QStringLiteral("Theme %1 is not available").arg(id));
    co_await m_repository->saveThemeByStringId(id);
}

// Removes the stored id instead of saving "light"; with ThemeRepositoryImpl, the next
// getInitialTheme then falls back to "light".
QCoro::Task<void> ThemeService::resetToDefault() { co_await m_repository->clearSavedTheme(); }

std::optional<AppThemeConfig> ThemeService::getThemeConfig(const QString &id) const {
    return m_registry->getThemeByStringId(id);
}

QString ThemeService::getSystemTheme(bool isDark) const {
    return isDark && m_registry->hasTheme(AppThemeId::dark) ? QStringLiteral("dark") : QStringLiteral("light");
}

QString ThemeService::getRecommendedTheme() const {
    const int hour = m_clock->now().toLocalTime().time().hour();
    // Only the whole hour counts: 17:59 gives 17 and is light, while 18:00 gives 18 and 06:59
    // gives 6, which both go on to the dark check.
    if (hour >= 7 && hour <= 17) return QStringLiteral("light");
    return m_registry->hasTheme(AppThemeId::dark) ? QStringLiteral("dark") : QStringLiteral("light");
}

QList<AppThemeConfig> ThemeService::getAllAvailableThemes() const { return m_registry->getAllThemes(); }

QList<AppThemeConfig> ThemeService::getDarkThemes() const {
    QList<AppThemeConfig> out;
    for (const AppThemeConfig &config : m_registry->getAllThemes())
        if (config.isDark) out.append(config);
    return out;
}

QList<AppThemeConfig> ThemeService::getLightThemes() const {
    QList<AppThemeConfig> out;
    for (const AppThemeConfig &config : m_registry->getAllThemes())
        if (!config.isDark) out.append(config);
    return out;
}

} // namespace qev
