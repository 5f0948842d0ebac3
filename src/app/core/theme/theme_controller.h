#pragma once

#include "core/providers/notifier.h"
#include "core/theme/app_theme_config.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace qev {

class ThemeService;

// The theme in force for an application instance, and the user's way to change it. Observers
// connect to stateChanged, emitted where the steps below say; entries and widgets watching
// appThemeControllerProvider are told then too.
class ThemeController : public NotifierBase {
    Q_OBJECT
public:
    explicit ThemeController(std::unique_ptr<ThemeService> service, QObject *parent = nullptr);
    ~ThemeController() override;

    QString currentThemeId() const { return m_currentThemeId; }
    // Nothing until the initial load has finished.
    const std::optional<AppThemeConfig> &currentConfig() const { return m_currentConfig; }
    bool isLoading() const { return m_isLoading; }

    // Puts the stored choice (else "light") in force, telling observers once at the end.
    void initialize();
    // Stores `id` and puts it in force. The theme in force is left alone, and an id that is not
    // registered changes nothing but the loading flag. Never fails.
    QCoro::Task<void> changeTheme(QString id);
    // Forgets the stored choice and puts "light" in force. Never fails.
    QCoro::Task<void> resetToDefault();
    QCoro::Task<void> applySystemTheme(bool isDark);

    QList<AppThemeConfig> availableThemes() const;
    QList<AppThemeConfig> getDarkThemes() const;
    QList<AppThemeConfig> getLightThemes() const;
    QString getRecommendedTheme() const;

private:
    void setTheme(const QString &id, bool notify = true);
    void setLoading(bool loading, bool notify = true);

    std::unique_ptr<ThemeService> m_service;
    QString m_currentThemeId = QStringLiteral("light");
    std::optional<AppThemeConfig> m_currentConfig;
    bool m_isLoading = false;
};

} // namespace qev
