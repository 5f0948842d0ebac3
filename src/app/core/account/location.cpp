#include "core/account/location.h"

#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

namespace {
QJsonValue orNull(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); }
} // namespace

Location Location::fromJson(const QJsonObject &json) {
    Location location;
    location.locationId = json::requiredInt(json, QStringLiteral("locationId"));
    location.locationName = json::requiredText(json, QStringLiteral("locationName"));
    location.locationCode = json::textOrNull(json, QStringLiteral("locationCode"));
    location.address = json::textOrNull(json, QStringLiteral("address"));
    location.description = json::textOrNull(json, QStringLiteral("description"));
    const QJsonValue isDefault = json.value(QStringLiteral("isDefault"));
    if (!isDefault.isUndefined() && !isDefault.isNull() && !isDefault.isBool()) {
        throw JsonReadError(QStringLiteral("isDefault"),
                            QStringLiteral("expected bool, got %1").arg(json::kindName(isDefault)));
    }
    location.isDefault = isDefault.toBool(false);
    return location;
}

void Location::writeJson(JsonWriter &writer) const {
    writer.beginObject()
        .member(u"locationId", locationId)
        .member(u"locationName", locationName)
        .member(u"locationCode", orNull(locationCode))
        .member(u"address", orNull(address))
        .member(u"description", orNull(description))
        .member(u"isDefault", isDefault)
        .endObject();
}

QByteArray Location::toJsonBytes() const {
    JsonWriter writer;
    writeJson(writer);
    return writer.take();
}
