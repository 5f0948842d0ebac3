#include "core/theme/theme_local_data_source_impl.h"

#include "core/storage/preferences_store.h"
#include "core/utils/async.h"

namespace qev {

ThemeLocalDataSourceImpl::ThemeLocalDataSourceImpl(std::shared_ptr<PreferencesStore> store, ConsoleLineSink console)
    : m_store(std::move(store)), m_console(std::move(console)) {}

std::optional<QString> ThemeLocalDataSourceImpl::getSavedThemeString() const {
    try {
        return m_store->getString(key());
    } catch (...) {
        return std::nullopt;
    }
}

namespace {
// A write that counts as done even when it fails; the failure is reported. The store and the
// sink are held across the wait, as the data source may go first.
QCoro::Task<void> writeReported(std::shared_ptr<PreferencesStore> store, QCoro::Task<void> write,
                                ConsoleLineSink console, QString failurePrefix) {
    std::exception_ptr failure;
    try {
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) console(failurePrefix + describeException(failure));
}
} // namespace

QCoro::Task<void> ThemeLocalDataSourceImpl::saveThemeString(QString id) {
    return writeReported(m_store, m_store->setString(key(), id), m_console,
                         QStringLiteral("Failed to save theme preference: "));
}

QCoro::Task<void> ThemeLocalDataSourceImpl::clearTheme() {
    return writeReported(m_store, m_store->remove(key()), m_console,
                         QStringLiteral("Failed to clear theme preference: "));
}

} // namespace qev
