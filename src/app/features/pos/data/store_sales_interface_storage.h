#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class PreferencesStore;

// How the sale screen works for a store: with tables (restaurants, cafés) or as a shop counter.
enum class StoreSalesInterfaceType { restaurantCafe, fashionRetail };

// The store's sales interface. The back office's parameter "SP_POS_SALES_INTERFACE" decides
// wherever it is set; otherwise the account's own choice, kept under "store_sales_interface_" +
// the account part by its value name ("restaurantCafe", "fashionRetail").
class StoreSalesInterfaceStorage {
public:
    static QString parameterCode() { return QStringLiteral("SP_POS_SALES_INTERFACE"); }
    static QString preferencePrefix() { return QStringLiteral("store_sales_interface_"); }

    // The parameter when set (a set parameter hides the account's choice completely), else the
    // account's choice, mapped by fromRaw. The sales interface page passes no parameters and so
    // shows the account's choice.
    static StoreSalesInterfaceType load(const PreferencesStore &store, const std::optional<QString> &accountKey,
                                        const std::optional<QJsonObject> &systemParameters = std::nullopt);
    // Writes the value name; the parameter is the back office's and stays as it is.
    static QCoro::Task<void> save(std::shared_ptr<PreferencesStore> store, std::optional<QString> accountKey,
                                  StoreSalesInterfaceType type);

    // From the parameter alone: mapped by fromRaw when set, restaurantCafe when not.
    static StoreSalesInterfaceType typeFromConfig(const std::optional<QJsonObject> &systemParameters);
    // The sale screen's route, "/table-pos", for both types.
    static QString routeFor(StoreSalesInterfaceType type);
    static QString routeFromConfig(const std::optional<QJsonObject> &systemParameters);

    // Exactly "fashionRetail" (case and blanks count) is fashionRetail; anything else, or nothing,
    // restaurantCafe.
    static StoreSalesInterfaceType fromRaw(const std::optional<QString> &raw);
    static QString valueName(StoreSalesInterfaceType type);
    static std::optional<QString> paramValueFromSystem(const std::optional<QJsonObject> &systemParameters);
};

} // namespace qev
