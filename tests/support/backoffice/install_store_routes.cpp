// Stores and store configuration: GET /api/auth/my-locations, GET /api/config,
// GET /api/config/by-param-name/<name>.
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"

#include <QJsonArray>
#include <QJsonObject>

#include <variant>

namespace qev {

namespace {

QJsonValue textOrNull(const QString &text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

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

QJsonObject paramJson(const FakeState &state, const FakeLocation &location, const FakeParam &param,
                      int index) {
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
    if (state.variants.locations == FakeLocationsShape::Bare) return FakeReply::json(rows);
    return FakeReply::success(rows);
}

// The store named by the "locationId" query, when it belongs to the user's account; else the
// failure reply to send.
std::variant<FakeLocation *, FakeReply> storeOf(FakeState &state, const FakeRequest &request,
                                                const FakeUser &user) {
    bool ok = false;
    const int id = request.queryValue("locationId").toInt(&ok);
    if (!ok) return FakeReply::failure(400, QStringLiteral("locationId is required"));
    FakeLocation *location = state.location(id);
    if (!location || location->accountId != user.accountId)
        return FakeReply::failure(404, QStringLiteral("Location not found"));
    return location;
}

FakeReply config(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    const auto found = storeOf(state, request, user);
    if (const auto *failure = std::get_if<FakeReply>(&found)) return *failure;
    const FakeLocation &location = *std::get<FakeLocation *>(found);
    QJsonArray rows;
    QJsonObject byName;
    for (qsizetype i = 0; i < location.params.size(); ++i) {
        const QJsonObject row = paramJson(state, location, location.params[i], int(i));
        rows.append(row);
        byName.insert(location.params[i].name, row);
    }
    switch (state.variants.config) {
    case FakeConfigShape::DataMap:
        return FakeReply::success(byName);
    case FakeConfigShape::Bare:
        return FakeReply::json(byName);
    case FakeConfigShape::DataList:
        break;
    }
    return FakeReply::success(rows);
}

FakeReply configByName(FakeState &state, const FakeRequest &request, const FakeUser &user) {
    if (request.rest.size() != 1)
        return FakeReply::failure(404, QStringLiteral("Not found: ") + request.path);
    const auto found = storeOf(state, request, user);
    if (const auto *failure = std::get_if<FakeReply>(&found)) return *failure;
    const FakeLocation &location = *std::get<FakeLocation *>(found);
    for (qsizetype i = 0; i < location.params.size(); ++i) {
        if (location.params[i].name == request.rest.first())
            return FakeReply::success(paramJson(state, location, location.params[i], int(i)));
    }
    QJsonObject body{{"success", false},
                     {"message", QStringLiteral("Parameter not found")},
                     {"data", QJsonValue::Null}};
    return FakeReply::json(body);
}

void installStoreRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    fake.authRoute("GET", "/api/auth/my-locations", [&state](const FakeRequest &, FakeUser &user) {
        return myLocations(state, user);
    });
    fake.authRoute("GET", "/api/config", [&state](const FakeRequest &r, FakeUser &user) {
        return config(state, r, user);
    });
    fake.authRoutePrefix("GET", "/api/config/by-param-name/",
                         [&state](const FakeRequest &r, FakeUser &user) {
                             return configByName(state, r, user);
                         });
}

} // namespace

QEV_FAKE_FEATURE(store, installStoreRoutes, nullptr)

} // namespace qev
