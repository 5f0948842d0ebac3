#include "features/initialization/data/datasources/initialization_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/back_office_failure.h"
#include "core/network/havero_api.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QJsonArray>

namespace qev {

namespace {

QString valueText(const QJsonValue &value) {
    return value.isString() ? value.toString() : QString::fromUtf8(JsonWriter::compact(value));
}

[[noreturn]] void invalidFormat(const QString &expected, const QJsonValue &value, const QJsonValue &shown) {
    throw ServerException(QStringLiteral("Invalid response format: expected %1, got %2. Response: %3")
                              .arg(expected, json::kindName(value), valueText(shown)));
}

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

bool isFalse(const QJsonValue &value) { return value.isBool() && !value.toBool(); }

// The parameter rows keyed by name; a later row with the same name replaces the earlier one.
QJsonObject parametersByName(const QJsonArray &rows) {
    QJsonObject parameters;
    for (const QJsonValue &row : rows) {
        if (!row.isObject()) continue;
        const QJsonObject object = row.toObject();
        const auto name = json::textOrNull(object, QStringLiteral("param_name"));
        if (!name) continue;
        parameters.insert(*name, object);
    }
    return parameters;
}

} // namespace

InitializationRemoteDataSource::InitializationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<QList<LocationDto>> InitializationRemoteDataSource::getMyLocations(QString accountKey) const {
    const auto registry = m_registry;
    try {
        const auto api = registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(QStringLiteral("/api/auth/my-locations"));
        QJsonValue rows = response.data;
        if (rows.isObject() && rows.toObject().contains(QStringLiteral("data")))
            rows = rows.toObject().value(QStringLiteral("data"));
        if (!rows.isArray()) invalidFormat(QStringLiteral("List"), rows, rows);
        QList<LocationDto> locations;
        for (const QJsonValue &row : rows.toArray()) {
            if (!row.isObject())
                throw JsonReadError(QStringLiteral("location"),
                                    QStringLiteral("expected object, got %1").arg(json::kindName(row)));
            locations << LocationDto::fromJson(row.toObject());
        }
        co_return locations;
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(), {QStringLiteral("Failed to get locations: ")});
    }
}

QCoro::Task<QJsonObject> InitializationRemoteDataSource::getConfig(QString accountKey, qint64 locationId) const {
    const auto registry = m_registry;
    try {
        const auto api = registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(QStringLiteral("/api/config"), locationQuery(locationId));
        const QJsonValue body = response.data;
        if (!body.isObject()) invalidFormat(QStringLiteral("Map"), body, body);
        const QJsonObject object = body.toObject();
        // A refusal carries a message, not parameters; saving it as the store's parameters would
        // leave the store without its settings while looking configured.
        if (isFalse(object.value(QStringLiteral("success")))) {
            const QJsonValue message = object.value(QStringLiteral("message"));
            throw ServerException(message.isString() && !message.toString().isEmpty()
                                      ? message.toString()
                                      : QStringLiteral("Store configuration was refused"));
        }
        const QJsonValue data = object.contains(QStringLiteral("data")) ? object.value(QStringLiteral("data")) : body;
        if (data.isArray()) co_return parametersByName(data.toArray());
        if (data.isObject()) co_return data.toObject();
        invalidFormat(QStringLiteral("List or Map in data field"), data, body);
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(), {QStringLiteral("Failed to get config: ")});
    }
}

QCoro::Task<std::optional<QJsonObject>> InitializationRemoteDataSource::getConfigByParamName(QString accountKey,
                                                                                             qint64 locationId,
                                                                                             QString paramName) const {
    const auto registry = m_registry;
    try {
        const auto api = registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(
            QStringLiteral("/api/config/by-param-name/") + encodePathSegment(paramName), locationQuery(locationId));
        const QJsonValue body = response.data;
        if (!body.isObject()) invalidFormat(QStringLiteral("Map"), body, body);
        const QJsonObject object = body.toObject();
        if (isFalse(object.value(QStringLiteral("success")))) co_return std::nullopt;
        const QJsonValue data = object.value(QStringLiteral("data"));
        if (data.isObject()) co_return data.toObject();
        co_return std::nullopt;
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(), {QStringLiteral("Failed to get config by param name: ")});
    }
}

} // namespace qev
