#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

class JsonWriter;

// One store of the account.
struct Location {
    qint64 locationId = 0;
    QString locationName = {};
    std::optional<QString> locationCode = std::nullopt;
    std::optional<QString> address = std::nullopt;
    std::optional<QString> description = std::nullopt;
    bool isDefault = false;

    // "locationId" (a number, truncated) and "locationName" are required; the optional texts may
    // be absent or null; "isDefault" is false when absent or null. A value of another kind fails
    // with JsonReadError.
    static Location fromJson(const QJsonObject &json);
    // Members in the order "locationId", "locationName", "locationCode", "address",
    // "description", "isDefault".
    void writeJson(JsonWriter &writer) const;
    QByteArray toJsonBytes() const;

    bool operator==(const Location &) const = default;
};

} // namespace qev
