/*
 * Looks up a store parameter by code and converts it to text, a flag or a number. The lookups go
 * through raw, which unwraps a row entry, so the typed readers treat plain values and rows alike
 * and see a missing code as undefined.
 */
#include "features/pos/domain/models/sell_parameters.h"

#include "core/account/system_parameter_codes.h"
#include "core/utils/pos_row_fields.h"

namespace qev {

namespace sellparam {

namespace {
bool isAbsent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }
} // namespace

QJsonValue raw(const std::optional<QJsonObject> &parameters, const QString &code) {
    if (!parameters) return QJsonValue(QJsonValue::Undefined);
    const QJsonValue entry = parameters->value(code);
    if (entry.isObject()) {
        const QJsonObject row = entry.toObject();
        // The test is for the key, not its value: a row whose "param_value" is null gives null,
        // not the whole row.
        if (row.contains(QLatin1String("param_value"))) return row.value(QLatin1String("param_value"));
    }
    return entry;
}

QString text(const QJsonValue &value) { return posrow::text(value); }

QString string(const std::optional<QJsonObject> &parameters, const QString &code, const QString &fallback) {
    const QString value = text(raw(parameters, code));
    // Trimming serves only the blank test here: " 5 " comes back with its spaces, while
    // firstString gives "5".
    return value.trimmed().isEmpty() ? fallback : value;
}

QString firstString(const std::optional<QJsonObject> &parameters, const QStringList &codes, const QString &fallback) {
    for (const QString &code : codes) {
        const QString value = text(raw(parameters, code)).trimmed();
        if (!value.isEmpty()) return value;
    }
    return fallback;
}

bool vatOption(const std::optional<QJsonObject> &parameters, bool fallback) {
    const QJsonValue value = raw(parameters, paramcode::sellVatOption);
    if (isAbsent(value)) return fallback;
    if (value.isBool()) return value.toBool();
    const QString flag = text(value);
    // A stored number 1 is on through its text "1"; "0" or an empty text is off and does not bring
    // back the fallback.
    return flag == QLatin1String("1") || flag.toLower() == QLatin1String("true");
}

double parseVatPercent(const QJsonValue &value) { return posrow::number(value, 0); }

double vatPercent(const std::optional<QJsonObject> &parameters) {
    return parseVatPercent(raw(parameters, paramcode::sellVatValue));
}

} // namespace sellparam

} // namespace qev
