/*
 * Converts a location to and from its JSON object, with both directions using the same six member
 * names so that written records can be read back.
 */
#include "core/account/location.h"

#include "core/account/record_json.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

namespace qev {

Location Location::fromJson(const QJsonObject &json) {
    Location location;
    location.locationId = json::requiredInt(json, QStringLiteral("locationId"));
    location.locationName = json::requiredText(json, QStringLiteral("locationName"));
    location.locationCode = json::textOrNull(json, QStringLiteral("locationCode"));
    location.address = json::textOrNull(json, QStringLiteral("address"));
    location.description = json::textOrNull(json, QStringLiteral("description"));
    location.isDefault = recordjson::flagOr(json, QStringLiteral("isDefault"), false);
    return location;
}

// Absent optional texts are written as null, not left out, so the object has all six members. A
// location without a code gives "locationCode": null, which fromJson reads back as absent. Taking
// the writer from outside lets a caller place the object inside a larger document.
void Location::writeJson(JsonWriter &writer) const {
    writer.beginObject()
        .member(u"locationId", locationId)
        .member(u"locationName", locationName)
        .member(u"locationCode", recordjson::orNull(locationCode))
        .member(u"address", recordjson::orNull(address))
        .member(u"description", recordjson::orNull(description))
        .member(u"isDefault", isDefault)
        .endObject();
}

QByteArray Location::toJsonBytes() const {
    JsonWriter writer;
    writeJson(writer);
    return writer.take();
}

} // namespace qev
