#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class PreferencesStore;

// The store's table-management switch. The back office's parameter "SP_POS_TABLE_MANAGEMENT_OPTION"
// decides wherever it is set; the till manages tables when it is unset. The account's own choice,
// kept under "table_mgmt_enabled_" + the account part, is shown and edited by the table management
// page only while the parameter is unset, and never decides what the sale screen does.
class TableManagementStorage {
public:
    static QString parameterCode() { return QStringLiteral("SP_POS_TABLE_MANAGEMENT_OPTION"); }
    static QString preferencePrefix() { return QStringLiteral("table_mgmt_enabled_"); }

    // From the parameter alone: set, it switches tables on only when it is exactly "1"; unset
    // (missing, null, empty, a map without "param_value", a number or a list) leaves them on.
    static bool enabledFromConfig(const std::optional<QJsonObject> &systemParameters);

    // The parameter when set; else the account's choice, on when never saved (or unreadable).
    static bool loadEnabled(const PreferencesStore &store, const std::optional<QString> &accountKey,
                            const std::optional<QJsonObject> &systemParameters);
    // Writes the account's choice; the parameter is the back office's and stays as it is. Fails as
    // the store's write fails.
    static QCoro::Task<void> saveEnabled(std::shared_ptr<PreferencesStore> store, std::optional<QString> accountKey,
                                         bool enabled);

    // A set value: exactly "1" is on; anything else ("0", "true", " 1") is off.
    static bool parseEnabled(const QString &value);
    // The parameter's value: its text, or the text form of a map's "param_value"; nothing for
    // any other entry.
    static std::optional<QString> paramValueFromSystem(const std::optional<QJsonObject> &systemParameters);
};

} // namespace qev
