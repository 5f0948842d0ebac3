/*
 * Reads loosely typed row values as text, numbers and lists of objects. The numeric readers take a
 * JSON number directly where they can and otherwise parse the value's text. The readers share no
 * state, so they can be called in any order.
 */
#include "core/utils/pos_row_fields.h"

#include "core/utils/json_readers.h"

namespace qev {

namespace posrow {

bool isPresent(const QJsonValue &value) { return !value.isUndefined() && !value.isNull(); }

QJsonValue firstPresent(const QJsonObject &row, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue v = row.value(QLatin1String(key));
        // Zero, false and empty text count as present, so they end the search.
        if (isPresent(v)) return v;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QString text(const QJsonValue &value) { return json::lenientText(value); }

double number(const QJsonValue &value, double fallback) {
    if (!isPresent(value)) return fallback;
    if (value.isDouble()) return value.toDouble();
    return json::lenientNumber(QJsonValue(text(value)), fallback);
}

qint64 integer(const QJsonValue &value) {
    if (value.isDouble()) {
        // A number that checkedInteger turns down goes on to the text route, where "42" gives 42
        // but "12.5" does not parse and gives 0.
        if (const auto whole = json::checkedInteger(value)) return *whole;
    }
    bool ok = false;
    const qint64 parsed = text(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

QList<QJsonObject> objectList(const QJsonValue &list) {
    QList<QJsonObject> out;
    if (!list.isArray()) return out;
    const QJsonArray entries = list.toArray();
    out.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        if (entry.isObject()) out.append(entry.toObject());
    }
    return out;
}

QList<QJsonObject> objectList(const QJsonObject &row, const char *key) {
    const QJsonValue v = row.value(QLatin1String(key));
    if (!isPresent(v)) return {};
    if (!v.isArray()) {
        // The overload for a bare value would return an empty list here, hiding a malformed row.
        throw JsonReadError(QLatin1String(key), QStringLiteral("expected array, got %1").arg(json::kindName(v)));
    }
    return objectList(v);
}

} // namespace posrow

} // namespace qev
