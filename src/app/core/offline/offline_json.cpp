#include "core/offline/offline_json.h"

#include "core/utils/json_readers.h"

namespace qev {

namespace offlinejson {

std::optional<qint64> integerOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble()) throw JsonReadError(key, QStringLiteral("expected integer, got %1").arg(json::kindName(v)));
    const auto i = json::checkedInteger(v);
    if (!i) throw JsonReadError(key, QStringLiteral("expected integer, got a fraction or a number out of range"));
    return *i;
}

qint64 requiredInteger(const QJsonObject &object, const QString &key) {
    const auto v = integerOrNull(object, key);
    if (!v) throw JsonReadError(key, QStringLiteral("required value is missing"));
    return *v;
}

QJsonObject requiredObject(const QJsonObject &object, const QString &key) {
    const auto v = json::objectOrNull(object, key);
    if (!v) throw JsonReadError(key, QStringLiteral("required value is missing"));
    return *v;
}

} // namespace offlinejson

} // namespace qev
