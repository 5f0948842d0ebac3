#include "core/theme/theme_local_data_source_impl.h"

#include "core/storage/preferences_store.h"
#include "core/utils/async.h"

ThemeLocalDataSourceImpl::ThemeLocalDataSourceImpl(std::shared_ptr<PreferencesStore> store, ConsoleLineSink console)
    : m_store(std::move(store)), m_console(std::move(console)) {}

QCoro::Task<std::optional<QString>> ThemeLocalDataSourceImpl::getSavedThemeString() {
    std::optional<QString> saved;
    try {
        saved = m_store->getString(key());
    } catch (...) {
        saved.reset();
    }
    co_return saved;
}

QCoro::Task<void> ThemeLocalDataSourceImpl::saveThemeString(QString id) {
    // The store and the sink are held across the wait: the data source may go first.
    auto store = m_store;
    auto console = m_console;
    std::exception_ptr failure;
    try {
        co_await store->setString(key(), id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) console(QStringLiteral("Failed to save theme preference: ") + describeException(failure));
}

QCoro::Task<void> ThemeLocalDataSourceImpl::clearTheme() {
    auto store = m_store;
    auto console = m_console;
    std::exception_ptr failure;
    try {
        co_await store->remove(key());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) console(QStringLiteral("Failed to clear theme preference: ") + describeException(failure));
}
