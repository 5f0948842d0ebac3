#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// Strict readers for the records of the offline stores: times and counts must be whole numbers;
// a value of another kind fails with JsonReadError.
namespace offlinejson {
std::optional<qint64> integerOrNull(const QJsonObject &object, const QString &key);
qint64 requiredInteger(const QJsonObject &object, const QString &key);
QJsonObject requiredObject(const QJsonObject &object, const QString &key);
// Text, number or null as the JSON value written for an optional member.
template<typename T>
QJsonValue orNull(const std::optional<T> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
// Appends `text` as a JSON string, as QJsonDocument writes it. Text that needs no escapes (the
// usual) is encoded straight into `out`.
void appendText(QByteArray &out, QStringView text);
// Appends `value` as compact JSON, objects' members in their key order (as QJsonDocument writes
// them), without the detour through a document; integers are written exactly.
void appendCompact(QByteArray &out, const QJsonValue &value);
} // namespace offlinejson

} // namespace qev
