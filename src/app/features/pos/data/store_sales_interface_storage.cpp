/*
 * Chooses the sales interface of a store and the route that opens it. A system parameter with text
 * in it comes first; load falls back to the preference that save wrote, while the config methods
 * look at the parameter alone.
 */
#include "features/pos/data/store_sales_interface_storage.h"

#include "core/account/system_parameter_value.h"
#include "core/storage/account_preferences.h"
#include "core/storage/preferences_store.h"

namespace qev {

std::optional<QString> StoreSalesInterfaceStorage::paramValueFromSystem(
    const std::optional<QJsonObject> &systemParameters) {
    return systemParameterValue(systemParameters, parameterCode());
}

// Only the exact text "fashionRetail" selects that type; absent, unknown or differently cased text
// gives restaurantCafe.
StoreSalesInterfaceType StoreSalesInterfaceStorage::fromRaw(const std::optional<QString> &raw) {
    return raw == QLatin1String("fashionRetail") ? StoreSalesInterfaceType::fashionRetail
                                                 : StoreSalesInterfaceType::restaurantCafe;
}

// These names must stay the ones fromRaw recognises, or a saved fashionRetail would load as
// restaurantCafe.
QString StoreSalesInterfaceStorage::valueName(StoreSalesInterfaceType type) {
    return type == StoreSalesInterfaceType::fashionRetail ? QStringLiteral("fashionRetail")
                                                          : QStringLiteral("restaurantCafe");
}

StoreSalesInterfaceType StoreSalesInterfaceStorage::load(const PreferencesStore &store,
                                                         const std::optional<QString> &accountKey,
                                                         const std::optional<QJsonObject> &systemParameters) {
    const std::optional<QString> parameter = paramValueFromSystem(systemParameters);
    // An unknown but non-empty parameter still wins: it gives restaurantCafe, and the saved
    // preference is not read.
    if (parameter && !parameter->isEmpty()) return fromRaw(parameter);
    return fromRaw(accountprefs::readString(store, accountprefs::key(preferencePrefix(), accountKey)));
}

QCoro::Task<void> StoreSalesInterfaceStorage::save(std::shared_ptr<PreferencesStore> store,
                                                   std::optional<QString> accountKey, StoreSalesInterfaceType type) {
    // Must be built as in load, or the saved choice is not found again.
    const QString key = accountprefs::key(preferencePrefix(), accountKey);
    QCoro::Task<void> writing = store->setString(key, valueName(type));
    co_await std::move(writing);
}

// Can differ from load: with an empty parameter and a saved fashionRetail, load gives
// fashionRetail and this gives restaurantCafe.
StoreSalesInterfaceType StoreSalesInterfaceStorage::typeFromConfig(const std::optional<QJsonObject> &systemParameters) {
    const std::optional<QString> parameter = paramValueFromSystem(systemParameters);
    if (parameter && !parameter->isEmpty()) return fromRaw(parameter);
    return StoreSalesInterfaceType::restaurantCafe;
}

// Both types open the same route, so the argument is left unnamed.
QString StoreSalesInterfaceStorage::routeFor(StoreSalesInterfaceType) { return QStringLiteral("/table-pos"); }

QString StoreSalesInterfaceStorage::routeFromConfig(const std::optional<QJsonObject> &systemParameters) {
    return routeFor(typeFromConfig(systemParameters));
}

} // namespace qev
