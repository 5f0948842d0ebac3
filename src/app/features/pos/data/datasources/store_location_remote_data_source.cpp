#include "features/pos/data/datasources/store_location_remote_data_source.h"

#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/utils/json_readers.h"

namespace qev {

StoreLocationRemoteDataSource::StoreLocationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<QJsonObject> StoreLocationRemoteDataSource::getLocation(QString accountKey, qint64 locationId) const {
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const ApiResponse response = co_await client->get(QStringLiteral("/api/location/") + QString::number(locationId));
    if (!response.data.isObject()) throw StateError(QStringLiteral("Invalid location response"));
    const QJsonObject body = response.data.toObject();
    const QJsonValue success = body.value(QLatin1String("success"));
    if (success.isBool() && success.toBool()) {
        const QJsonValue data = body.value(QLatin1String("data"));
        if (!data.isObject()) throw StateError(QStringLiteral("Invalid location data"));
        co_return data.toObject();
    }
    const QJsonValue message = body.value(QLatin1String("message"));
    if (message.isUndefined() || message.isNull()) throw StateError(QStringLiteral("get_location_failed"));
    throw StateError(json::lenientText(message));
}

} // namespace qev
