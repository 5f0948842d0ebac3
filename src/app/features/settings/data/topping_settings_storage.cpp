/*
 * Reads and writes one on/off switch per account in the preferences store, with both directions
 * building the key from the same prefix and account key.
 */
#include "features/settings/data/topping_settings_storage.h"

#include "core/storage/account_preferences.h"
#include "core/storage/preferences_store.h"

namespace qev {

namespace {
const QString kPrefix = QStringLiteral("topping_management_enabled_");
} // namespace

bool ToppingSettingsStorage::loadManagementEnabled(const PreferencesStore &store,
                                                   const std::optional<QString> &accountKey) {
    return accountprefs::readBool(store, accountprefs::key(kPrefix, accountKey)).value_or(true);
}

QCoro::Task<void> ToppingSettingsStorage::saveManagementEnabled(std::shared_ptr<PreferencesStore> store,
                                                                std::optional<QString> accountKey, bool enabled) {
    // The key is built before the first wait, and the store arrives as a shared pointer by value,
    // so the coroutine holds the store until the write ends.
    const QString key = accountprefs::key(kPrefix, accountKey);
    QCoro::Task<void> writing = store->setBool(key, enabled);
    co_await std::move(writing);
}

} // namespace qev
