#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// The store's table-management switch. The back office's parameter "SP_POS_TABLE_MANAGEMENT_OPTION"
// decides wherever it is set; the till manages tables when it is unset.
class TableManagementStorage {
public:
    static QString parameterCode() { return QStringLiteral("SP_POS_TABLE_MANAGEMENT_OPTION"); }

    // From the parameter alone: set, it switches tables on only when it is exactly "1"; unset
    // (missing, null, empty, a map without "param_value", a number or a list) leaves them on.
    static bool enabledFromConfig(const std::optional<QJsonObject> &systemParameters);

    // A set value: exactly "1" is on; anything else ("0", "true", " 1") is off.
    static bool parseEnabled(const QString &value);
    // The parameter's value: its text, or the text form of a map's "param_value"; nothing for
    // any other entry.
    static std::optional<QString> paramValueFromSystem(const std::optional<QJsonObject> &systemParameters);
};

} // namespace qev
