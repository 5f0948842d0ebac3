// Stores and store configuration: GET /api/auth/my-locations, GET /api/config,
// GET /api/config/by-param-name/<name>, the store's location record GET /api/location/<id>, and
// the uploaded images it points at, GET /uploads/<path> (a signed-in user only).
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/store_location_fake_data.h"

#include <QJsonArray>
#include <QJsonObject>

#include <variant>

namespace qev {

namespace {

// Answers reads about stores and their parameters, each limited to the signed-in user's account.
// The config handlers find the store through storeOf, which yields either the store or the reply
// to send instead, while the location handler takes the id from the path. The state's variants
// choose the envelope of some replies, and its wire helpers choose how numbers and values are
// written, so the same data can be served in several shapes. Location records come from
// FakeStoreLocations: a saved record if there is one, else one built from the store.
QJsonValue textOrNull(const QString &text) { return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); }

QJsonObject locationJson(const FakeState &state, const FakeLocation &location) {
    return QJsonObject{
        {"location_id", state.wireNumber(location.locationId)},
        {"location_name", location.name},
        {"location_code", textOrNull(location.code)},
        {"address", textOrNull(location.address)},
        {"description", textOrNull(location.description)},
        {"is_default", state.wireNumber(location.isDefault ? 1 : 0)},
    };
}

// The id is derived from the store and the parameter's position: store 2, index 0 gives 2001. Ids
// stay distinct between stores while each has at most 1000 parameters, since index 999 gives 3000
// and store 3 starts at 3001. Inserting a parameter in the middle shifts the ids after it.
QJsonObject paramJson(const FakeState &state, const FakeLocation &location, const FakeParam &param, int index) {
    return QJsonObject{
        {"param_id", state.wireNumber(location.locationId * 1000 + index + 1)},
        {"param_name", param.name},
        {"param_value", state.wireValue(param.value)},
        {"description", textOrNull(param.description)},
        {"location_id", state.wireNumber(location.locationId)},
    };
}

FakeReply myLocations(FakeState &state, const FakeUser &user) {
    QJsonArray rows;
    for (const FakeLocation *location : state.locationsOfAccount(user.accountId)) {
        // Staff see the store they are assigned to; the owner sees every store of the account.
        if (!user.isOwner() && user.locationId != location->locationId) continue;
        rows.append(locationJson(state, *location));
    }
    // The bare shape sends the array itself, with no object around it.
    if (state.variants.locations == FakeLocationsShape::Bare) return FakeReply::json(rows);
    return FakeReply::success(rows);
}

// The store named by the "locationId" query, when it belongs to the user's account; else the
// failure reply to send.
std::variant<FakeLocation *, FakeReply> storeOf(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    bool ok = false;
    // A missing, empty or non-numeric value leaves ok false and gives 400, apart from the 404 for
    // a store that cannot be used.
    const int id = request.queryValue("locationId").toInt(&ok);
    if (!ok) return FakeReply::failure(400, QStringLiteral("locationId is required"));
    FakeLocation *location = state.location(id);
    // An unknown store and one of another account get the same answer. Only the account is
    // compared here, not the store a staff member is assigned to.
    if (!location || location->accountId != user.accountId)
        return FakeReply::failure(404, QStringLiteral("Location not found"));
    return location;
}

// Builds the list and the map in one pass and then sends the one the state asks for. Both hold the
// same rows.
FakeReply config(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    const auto found = storeOf(state, request, user);
    // get_if gives null when the variant holds a store, so the std::get below cannot throw.
    if (const auto *failure = std::get_if<FakeReply>(&found)) return *failure;
    const FakeLocation &location = *std::get<FakeLocation *>(found);
    QJsonArray rows;
    QJsonObject byName;
    for (qsizetype i = 0; i < location.params.size(); ++i) {
        const QJsonObject row = paramJson(state, location, location.params[i], int(i));
        rows.append(row);
        // A repeated name overwrites the earlier row, so the map keeps the last one while the list
        // keeps both.
        byName.insert(location.params[i].name, row);
    }
    switch (state.variants.config) {
    case FakeConfigShape::DataMap: return FakeReply::success(byName);
    case FakeConfigShape::Bare: return FakeReply::json(byName);
    // The list is the ordinary shape and is sent after the switch, which also gives the function a
    // return on every path.
    case FakeConfigShape::DataList: break;
    }
    return FakeReply::success(rows);
}

FakeReply configByName(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    // The name must be exactly one path segment; none or several is not found before the store is
    // even looked up.
    if (request.rest.size() != 1) return FakeReply::failure(404, QStringLiteral("Not found: ") + request.path);
    const auto found = storeOf(state, request, user);
    if (const auto *failure = std::get_if<FakeReply>(&found)) return *failure;
    const FakeLocation &location = *std::get<FakeLocation *>(found);
    for (qsizetype i = 0; i < location.params.size(); ++i) {
        // The comparison is case-sensitive and the first match wins. Passing the same index as
        // config does gives the parameter the same param_id in both replies.
        if (location.params[i].name == request.rest.first())
            return FakeReply::success(paramJson(state, location, location.params[i], int(i)));
    }
    QJsonObject body{
        {"success", false}, {"message", QStringLiteral("Parameter not found")}, {"data", QJsonValue::Null}};
    return FakeReply::json(body);
}

// The location record of a store of the user's account; a store of another account, or none,
// is not found. The id is the path's last segment (no query).
FakeReply location(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    bool ok = false;
    // ok stays false unless there is exactly one segment and it is a number, so the store lookup
    // is skipped: "2" looks up store 2, while "2/x" and "abc" end in the 404.
    const int id = request.rest.size() == 1 ? request.rest.first().toInt(&ok) : 0;
    FakeLocation *store = ok ? state.location(id) : nullptr;
    if (!store || store->accountId != user.accountId)
        return FakeReply::failure(404, QStringLiteral("Location not found"));
    return FakeReply::success(state.feature<FakeStoreLocations>().recordOf(state, *store), QStringLiteral("OK"));
}

void installStoreRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    fake.authRoute("GET", "/api/auth/my-locations",
                   [&state](const FakeRequest &, FakeUser &user) { return myLocations(state, user); });
    fake.authRoute("GET", "/api/config",
                   [&state](const FakeRequest &r, FakeUser &user) { return config(state, r, user); });
    fake.authRoutePrefix("GET", "/api/config/by-param-name/",
                         [&state](const FakeRequest &r, FakeUser &user) { return configByName(state, r, user); });
    fake.authRoutePrefix("GET", "/api/location/",
                         [&state](const FakeRequest &r, FakeUser &user) { return location(state, r, user); });
    // The path is not looked at: this handler gives the same image for whatever it is called with.
    fake.authRoutePrefix("GET", "/uploads/", [](const FakeRequest &, FakeUser &) {
        return FakeReply::raw(200, FakeStoreLocations::logoPng(), "image/png");
    });
}

} // namespace

QByteArray FakeStoreLocations::logoPng() {
    static const char bytes[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
        "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xdf\xc0"
        "\xf0\x1f\x00\x06\x80\x02\x7f\x10\x4c\x1b\xe1\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    // The length is passed because the data contains zero bytes, and a constructor that looks for
    // the terminator would stop at the first. The subtraction drops the terminator the literal
    // adds.
    return QByteArray(bytes, sizeof(bytes) - 1);
}

QJsonObject FakeStoreLocations::recordOf(const FakeState &state, const FakeLocation &location) const {
    // A saved record is returned whole and is not merged with the store, so a later change to the
    // store's address does not show in it. The result is a copy; a caller that edits it must
    // insert it back into records.
    if (const auto it = records.constFind(location.locationId); it != records.constEnd()) return it.value();
    return QJsonObject{{"location_id", state.wireNumber(location.locationId)},
                       {"location_name", location.name},
                       {"location_type", "1"},
                       {"address", textOrNull(location.address)},
                       {"phone", QJsonValue::Null},
                       {"mobile", QJsonValue::Null},
                       {"email", QJsonValue::Null},
                       {"website", QJsonValue::Null},
                       {"facebook", QJsonValue::Null},
                       {"zalo", QJsonValue::Null},
                       {"logo_image_path", QJsonValue::Null},
                       {"thank_message", QJsonValue::Null},
                       {"supply_message", QJsonValue::Null},
                       {"note", QJsonValue::Null}};
}

QEV_FAKE_FEATURE(store, installStoreRoutes, nullptr)

} // namespace qev
