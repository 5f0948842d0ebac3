#include "core/theme/theme_notifier.h"

#include "core/exceptions/app_exception.h"
#include "core/storage/preferences_store.h"
#include "core/utils/async.h"

namespace qev {

ThemeNotifier::ThemeNotifier(std::shared_ptr<PreferencesStore> store, QObject *parent)
    : AsyncNotifier<AppTheme>(parent), m_store(std::move(store)) {
    startDetached(load(build()), QStringLiteral("Loading the theme mode"));
}

AppTheme ThemeNotifier::readStoredTheme(const PreferencesStore &store) {
    const std::optional<qint64> index = store.getInt(key());
    if (!index) return AppTheme(ThemeMode::light);
    switch (*index) {
    case 0: return AppTheme(ThemeMode::system);
    case 1: return AppTheme(ThemeMode::light);
    case 2: return AppTheme(ThemeMode::dark);
    default: throw CacheException(QStringLiteral("Invalid theme mode %1").arg(*index));
    }
}

QCoro::Task<AppTheme> ThemeNotifier::build() { co_return readStoredTheme(*m_store); }

} // namespace qev
