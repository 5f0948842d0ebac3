#pragma once

#include "core/utils/json_readers.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qev {

// Small readers and writers shared by the locally stored account records.
namespace recordjson {

inline QJsonValue orNull(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); }

// A stored flag: true or false, with absent and null giving `fallback`; anything else fails
// (these records are ours, so "1" or 1 would mean the file was damaged).
inline bool flagOr(const QJsonObject &json, const QString &key, bool fallback) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull()) return fallback;
    if (!value.isBool()) throw JsonReadError(key, QStringLiteral("expected bool, got %1").arg(json::kindName(value)));
    return value.toBool();
}

} // namespace recordjson

} // namespace qev
