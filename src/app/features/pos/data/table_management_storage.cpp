/*
 * Decides whether the till manages tables, from a back-office parameter and a per-account
 * preference. Both readers look at the parameter first and turn its text into a switch through
 * parseEnabled; they differ only when it is unset, where one answers on and the other asks the
 * account's preference.
 */
#include "features/pos/data/table_management_storage.h"

#include "core/account/system_parameter_value.h"
#include "core/storage/account_preferences.h"
#include "core/storage/preferences_store.h"

namespace qev {

std::optional<QString> TableManagementStorage::paramValueFromSystem(
    const std::optional<QJsonObject> &systemParameters) {
    return systemParameterValue(systemParameters, parameterCode());
}

bool TableManagementStorage::parseEnabled(const QString &value) { return value == QLatin1String("1"); }

bool TableManagementStorage::enabledFromConfig(const std::optional<QJsonObject> &systemParameters) {
    const std::optional<QString> value = paramValueFromSystem(systemParameters);
    // Empty text counts as unset; passed on to parseEnabled it would read as off.
    if (!value || value->isEmpty()) return true;
    return parseEnabled(*value);
}

bool TableManagementStorage::loadEnabled(const PreferencesStore &store, const std::optional<QString> &accountKey,
                                         const std::optional<QJsonObject> &systemParameters) {
    const std::optional<QString> value = paramValueFromSystem(systemParameters);
    if (value && !value->isEmpty()) return parseEnabled(*value);
    return accountprefs::readBool(store, accountprefs::key(preferencePrefix(), accountKey)).value_or(true);
}

QCoro::Task<void> TableManagementStorage::saveEnabled(std::shared_ptr<PreferencesStore> store,
                                                      std::optional<QString> accountKey, bool enabled) {
    // The same prefix and account part as in loadEnabled, so a saved choice is found again.
    const QString key = accountprefs::key(preferencePrefix(), accountKey);
    QCoro::Task<void> writing = store->setBool(key, enabled);
    co_await std::move(writing);
}

} // namespace qev
