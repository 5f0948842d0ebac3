/*
 * Switches the theme in force and reports each step through stateChanged. A change raises the
 * loading flag, awaits the service, swaps id and configuration in setTheme and lowers the flag, so
 * a successful change notifies three times and a failed one twice. Failures end here: the public
 * steps swallow them and the theme already in force stays.
 */
#include "core/theme/theme_controller.h"

#include "core/theme/theme_service.h"
#include "core/utils/lifetime_guard.h"

namespace qev {

ThemeController::ThemeController(std::unique_ptr<ThemeService> service, QObject *parent)
    : NotifierBase(parent), m_service(std::move(service)) {}

ThemeController::~ThemeController() = default;

// Looks the configuration up before touching any member, so a throw leaves the old id and
// configuration together.
void ThemeController::setTheme(const QString &id, bool notify) {
    auto config = m_service->getThemeConfig(id);
    if (!config) throw ThemeUnavailableError(QStringLiteral("Theme configuration not found for ") + id);
    m_currentThemeId = id;
    m_currentConfig = std::move(config);
    if (notify) Q_EMIT stateChanged();
}

void ThemeController::setLoading(bool loading, bool notify) {
    m_isLoading = loading;
    if (notify) Q_EMIT stateChanged();
}

void ThemeController::initialize() {
    setLoading(true, false);
    try {
        setTheme(m_service->getInitialTheme(), false);
    } catch (...) {
        // The fixed theme stays in force.
    }
    setLoading(false);
}

QCoro::Task<void> ThemeController::changeTheme(QString id) {
    if (id == m_currentThemeId) co_return;
    // The controller may be destroyed while the service call is suspended. After the wait, members
    // are touched only once this guard has been checked, in the catch branch as well.
    const LifetimeGuard alive(this);
    setLoading(true);
    try {
        co_await m_service->changeTheme(id);
        if (!alive) co_return;
        setTheme(id);
    } catch (...) {
        if (!alive) co_return;
    }
    setLoading(false);
}

QCoro::Task<void> ThemeController::resetToDefault() {
    const LifetimeGuard alive(this);
    setLoading(true);
    try {
        co_await m_service->resetToDefault();
        if (!alive) co_return;
        setTheme(QStringLiteral("light"));
    } catch (...) {
        if (!alive) co_return;
    }
    setLoading(false);
}

QCoro::Task<void> ThemeController::applySystemTheme(bool isDark) {
    co_await changeTheme(m_service->getSystemTheme(isDark));
}

QList<AppThemeConfig> ThemeController::availableThemes() const { return m_service->getAllAvailableThemes(); }
QList<AppThemeConfig> ThemeController::getDarkThemes() const { return m_service->getDarkThemes(); }
QList<AppThemeConfig> ThemeController::getLightThemes() const { return m_service->getLightThemes(); }
QString ThemeController::getRecommendedTheme() const { return m_service->getRecommendedTheme(); }

} // namespace qev
