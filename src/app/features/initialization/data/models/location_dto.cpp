/*
 * Turns one store row of the back office into a LocationDto, and the DTO into JSON or into the
 * Location the account keeps. LocationDto::fromJson uses the two converters for the id and the
 * default flag, which may come in several JSON types. They differ in strictness: an id of the
 * wrong type throws and fails the row, while a flag of the wrong type only becomes none.
 */
#include "features/initialization/data/models/location_dto.h"

#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <cmath>
#include <stdexcept>

namespace qev {

qint64 LocationIdConverter::fromJson(const QJsonValue &value) {
    if (value.isString()) {
        bool ok = false;
        // "12" gives 12; "12a", or digits beyond the qint64 range, leave ok false and give 0
        // instead of an exception.
        const qint64 id = value.toString().toLongLong(&ok, 10);
        return ok ? id : 0;
    }
    if (value.isDouble()) {
        // 7.9 becomes 7. A number for which checkedInteger gives nothing falls through to the
        // throw below.
        if (const auto id = json::checkedInteger(value, json::Fraction::truncate)) return *id;
    }
    const QString text = value.isUndefined() ? QStringLiteral("null") : QString::fromUtf8(JsonWriter::compact(value));
    throw std::invalid_argument(QStringLiteral("Cannot convert %1 to int").arg(text).toStdString());
}

std::optional<bool> IsDefaultConverter::fromJson(const QJsonValue &value) {
    if (value.isBool()) return value.toBool();
    if (value.isString()) {
        const QString text = value.toString();
        // "True" and "1" give true; other text, such as "yes", gives false and not none.
        return text.toLower() == QLatin1String("true") || text == QLatin1String("1");
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        // 2 gives true and 0 gives false; 1.5 is not whole and falls through to none.
        if (std::trunc(d) == d) return d != 0;
    }
    return std::nullopt;
}

LocationDto LocationDto::fromJson(const QJsonObject &json) {
    LocationDto dto;
    dto.locationId = LocationIdConverter::fromJson(json.value(QStringLiteral("location_id")));
    dto.locationName = json::requiredText(json, QStringLiteral("location_name"));
    dto.locationCode = json::textOrNull(json, QStringLiteral("location_code"));
    dto.address = json::textOrNull(json, QStringLiteral("address"));
    dto.description = json::textOrNull(json, QStringLiteral("description"));
    dto.isDefault = IsDefaultConverter::fromJson(json.value(QStringLiteral("is_default")));
    return dto;
}

QByteArray LocationDto::toJsonBytes() const {
    const auto orNull = [](const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(); };
    JsonWriter writer;
    // Unset values keep their key and are written as null, which fromJson reads back as none.
    writer.beginObject()
        .member(u"location_id", locationId)
        .member(u"location_name", locationName)
        .member(u"location_code", orNull(locationCode))
        .member(u"address", orNull(address))
        .member(u"description", orNull(description))
        .member(u"is_default", isDefault ? QJsonValue(*isDefault) : QJsonValue())
        .endObject();
    return writer.take();
}

Location LocationDto::toLocation() const {
    Location location;
    location.locationId = locationId;
    location.locationName = locationName;
    location.locationCode = locationCode;
    location.address = address;
    location.description = description;
    // None and false become the same here; code that must tell them apart has to use the DTO.
    location.isDefault = isDefault.value_or(false);
    return location;
}

} // namespace qev
