#include "features/pos/data/table_management_storage.h"

#include <QJsonValue>

namespace qev {

namespace {

// The text form of a parameter value as the back office means it: a whole number without a
// fraction ("1", not "1.0").
QString valueText(const QJsonValue &value) {
    if (value.isString()) return value.toString();
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
    return QString();
}

} // namespace

std::optional<QString> TableManagementStorage::paramValueFromSystem(
    const std::optional<QJsonObject> &systemParameters) {
    if (!systemParameters) return std::nullopt;
    const QJsonValue entry = systemParameters->value(parameterCode());
    if (entry.isString()) return entry.toString();
    if (!entry.isObject()) return std::nullopt;
    const QJsonValue inner = entry.toObject().value(QLatin1String("param_value"));
    if (inner.isNull() || inner.isUndefined() || inner.isArray() || inner.isObject()) return std::nullopt;
    return valueText(inner);
}

bool TableManagementStorage::parseEnabled(const QString &value) { return value == QLatin1String("1"); }

bool TableManagementStorage::enabledFromConfig(const std::optional<QJsonObject> &systemParameters) {
    const std::optional<QString> value = paramValueFromSystem(systemParameters);
    if (!value || value->isEmpty()) return true;
    return parseEnabled(*value);
}

} // namespace qev
