/*
 * Forwards a few text and flag preferences to a shared PreferencesStore, which holds the data and
 * does the writing. Reads pass straight through; writes and removals are wrapped so that the
 * store's task without a value ends as true.
 */
#include "core/storage/shared_preferences_storage.h"

#include "core/storage/preferences_store.h"

namespace qev {

namespace {
// The result is never false: a failed write throws at the co_await, and the exception reaches
// whoever awaits this task.
QCoro::Task<bool> succeeded(QCoro::Task<void> write) {
    co_await write;
    co_return true;
}
} // namespace

SharedPreferencesStorage::SharedPreferencesStorage(std::shared_ptr<PreferencesStore> store)
    : m_store(std::move(store)) {}

std::optional<QString> SharedPreferencesStorage::getString(const QString &key) const { return m_store->getString(key); }

QCoro::Task<bool> SharedPreferencesStorage::setString(const QString &key, const QString &value) {
    return succeeded(m_store->setString(key, value));
}

QCoro::Task<bool> SharedPreferencesStorage::remove(const QString &key) { return succeeded(m_store->remove(key)); }

std::optional<bool> SharedPreferencesStorage::getBool(const QString &key) const { return m_store->getBool(key); }

QCoro::Task<bool> SharedPreferencesStorage::setBool(const QString &key, bool value) {
    return succeeded(m_store->setBool(key, value));
}

} // namespace qev
