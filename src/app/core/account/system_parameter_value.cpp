#include "core/account/system_parameter_value.h"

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

std::optional<QString> systemParameterValue(const std::optional<QJsonObject> &systemParameters, const QString &code) {
    if (!systemParameters) return std::nullopt;
    const QJsonValue entry = systemParameters->value(code);
    if (entry.isString()) return entry.toString();
    if (!entry.isObject()) return std::nullopt;
    const QJsonValue inner = entry.toObject().value(QLatin1String("param_value"));
    if (inner.isNull() || inner.isUndefined() || inner.isArray() || inner.isObject()) return std::nullopt;
    return valueText(inner);
}

} // namespace qev
