#pragma once

#include "core/account/location.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qev {

// Store ids arrive as numbers or as text: an integer as it is, a text parsed as a decimal integer
// (0 when it does not parse), another number truncated. Anything else, null and absent included,
// fails with std::invalid_argument "Cannot convert <value> to int".
struct LocationIdConverter {
    static qint64 fromJson(const QJsonValue &value);
};

// The back office's default flag: null gives none, a bool as it is, a text true when it is "1" or
// "true" in any case, an integer true when not 0; anything else gives none.
struct IsDefaultConverter {
    static std::optional<bool> fromJson(const QJsonValue &value);
};

// One store row of the back office.
struct LocationDto {
    qint64 locationId = 0;
    QString locationName;
    std::optional<QString> locationCode;
    std::optional<QString> address;
    std::optional<QString> description;
    std::optional<bool> isDefault;

    // "location_name" is required text, the other texts text or null; fails with JsonReadError or
    // std::invalid_argument.
    static LocationDto fromJson(const QJsonObject &json);
    // "location_id", "location_name", "location_code", "address", "description", "is_default".
    QByteArray toJsonBytes() const;
    // The store as the account configuration keeps it; no default flag counts as false.
    Location toLocation() const;

    bool operator==(const LocationDto &) const = default;
};

} // namespace qev
