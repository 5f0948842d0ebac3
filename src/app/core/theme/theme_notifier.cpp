#include "core/theme/theme_notifier.h"

#include "core/exceptions/app_exception.h"
#include "core/storage/preferences_store.h"

namespace qev {

ThemeNotifier::ThemeNotifier(std::shared_ptr<PreferencesStore> store, QObject *parent)
    : AsyncNotifier<AppTheme>(parent), m_store(std::move(store)) {
    // The stored mode is read at once: the notifier starts with the value, or the failure.
    try {
        setData(readStoredTheme(*m_store));
    } catch (...) {
        setState(state().failed(std::current_exception()));
    }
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

} // namespace qev
