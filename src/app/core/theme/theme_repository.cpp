/*
 * Reads, saves and clears the stored theme id through the data source, and checks it against the
 * registry on reading only.
 */
#include "core/theme/theme_repository.h"

#include "core/theme/theme_registry.h"

namespace qev {

ThemeRepositoryImpl::ThemeRepositoryImpl(std::unique_ptr<ThemeLocalDataSource> dataSource,
                                         std::shared_ptr<const ThemeRegistry> registry)
    : m_dataSource(std::move(dataSource)), m_registry(std::move(registry)) {}

QString ThemeRepositoryImpl::getSavedThemeOrDefaultString() const {
    try {
        const std::optional<QString> saved = m_dataSource->getSavedThemeString();
        // A stored id can outlive its theme, for example when a theme file is removed, so it is
        // returned only while the registry knows it.
        if (saved && m_registry->hasThemeByStringId(*saved)) return *saved;
    } catch (...) {}
    return QStringLiteral("light");
}

// Unlike the read above, a failed save or clear is not caught here, so it reaches whoever awaits
// the task.
QCoro::Task<void> ThemeRepositoryImpl::saveThemeByStringId(QString id) { co_await m_dataSource->saveThemeString(id); }

QCoro::Task<void> ThemeRepositoryImpl::clearSavedTheme() { co_await m_dataSource->clearTheme(); }

} // namespace qev
