#pragma once

#include "core/theme/app_theme_config.h"
#include "core/theme/theme_repository.h"
#include "core/utils/clock.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace qev {

class ThemeRegistry;

// A theme change that cannot be made.
class ThemeUnavailableError : public std::runtime_error {
public:
    explicit ThemeUnavailableError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The rules of theme choice over the registry and the stored choice.
class ThemeService {
public:
    ThemeService(std::unique_ptr<IThemeRepository> repository, std::shared_ptr<const ThemeRegistry> registry,
                 std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

    QString getInitialTheme() const;
    // Stores `id` when it is registered; otherwise fails with "Theme <id> is not available".
    QCoro::Task<void> changeTheme(QString id);
    QCoro::Task<void> resetToDefault();

    std::optional<AppThemeConfig> getThemeConfig(const QString &id) const;
    QString getSystemTheme(bool isDark) const;
    // "light" from 07:00 to 17:59 local time, else "dark" when registered.
    QString getRecommendedTheme() const;
    QList<AppThemeConfig> getAllAvailableThemes() const;
    QList<AppThemeConfig> getDarkThemes() const;
    QList<AppThemeConfig> getLightThemes() const;

private:
    std::unique_ptr<IThemeRepository> m_repository;
    std::shared_ptr<const ThemeRegistry> m_registry;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace qev
