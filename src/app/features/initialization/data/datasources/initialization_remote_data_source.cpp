/*
 * Reads an account's store list, a store's configuration and single parameters from the back
 * office. Each read picks the client for the account key, awaits one GET, checks the shape of the
 * reply and turns it into DTOs or JSON objects. A throw anywhere on that path lands in the read's
 * own catch, which hands it to rethrowBackOfficeFailure with a prefix naming the read. The only
 * state is the shared registry; each coroutine copies it before suspending, so a read under way
 * does not need this object.
 */
#include "features/initialization/data/datasources/initialization_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/back_office_failure.h"
#include "core/network/havero_api.h"
#include "core/network/reply_reader.h"
#include "core/utils/json_readers.h"

#include <QDebug>
#include <QJsonArray>

namespace qev {

namespace {

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

// One row the readers refuse fails the whole answer: a store list or a configuration with a row
// left out would look complete.
template<typename Read>
auto readRecords(const QString &detail, Read read) {
    try {
        return read();
    } catch (const AppException &) {
        // Already an application failure, so it passes as it is instead of being wrapped a second
        // time.
        throw;
    } catch (const std::exception &e) {
        // A store row without "location_id" gives "Store list: Cannot convert null to int" here;
        // the log and the exception carry the same text.
        const QString text = detail + QStringLiteral(": ") + QString::fromUtf8(e.what());
        qWarning().noquote() << "A reply's record could not be read:" << text;
        throwDescribed(ServerException(text), FailureKind::unreadableRecord);
    }
}

// The store rows of a store-list reply: the back office sends them bare or in "data".
QJsonArray storeRows(const ApiResponse &response) {
    // A bare array has no fields around it to check. An empty one is a valid answer:
    // getMyLocations then returns an empty list.
    if (response.data.isArray()) return response.data.toArray();
    return reply::rows(response.data, QStringLiteral("Store list"));
}

// The parameter rows keyed by name; a later row with the same name replaces the earlier one.
QJsonObject parametersByName(const QJsonArray &rows) {
    QJsonObject parameters;
    for (const QJsonValue &row : rows) {
        if (!row.isObject()) continue;
        const QJsonObject object = row.toObject();
        const auto name = json::textOrNull(object, QStringLiteral("param_name"));
        // Without a name there is no key to file the row under.
        if (!name) continue;
        // The whole row goes in, "param_name" included, so a reader of the result finds the row
        // object under the name and not its bare value.
        parameters.insert(*name, object);
    }
    return parameters;
}

// A configuration reply: rows in "data" keyed by name, an object in "data", or the parameters
// as the whole body.
QJsonObject configOf(const ApiResponse &response) {
    const QString detail = QStringLiteral("Store configuration");
    // Data::anything leaves the shape open for the lines below. A refused reply throws here,
    // before its fields could be taken for parameters.
    const QJsonObject body = reply::accepted(response, reply::Data::anything, detail);
    // Asked with contains, so that a "data" of null is not mistaken for a missing key: null goes
    // on to dataObject, and only a body without the key is returned whole.
    if (!body.contains(QLatin1String("data"))) return body;
    if (body.value(QLatin1String("data")).isArray())
        return readRecords(detail, [&] { return parametersByName(reply::rowsOf(body)); });
    return reply::dataObject(body, detail);
}

} // namespace

InitializationRemoteDataSource::InitializationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<QList<LocationDto>> InitializationRemoteDataSource::getMyLocations(QString accountKey) const {
    const auto registry = m_registry;
    try {
        // Inside the try, so a failure to get the account's client is reported the same way as a
        // failed request.
        const auto api = registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(QStringLiteral("/api/auth/my-locations"));
        const QJsonArray rows = storeRows(response);
        // The conversion runs inside readRecords so that the std::invalid_argument of an id that
        // cannot be converted becomes a described failure. The list is local to the lambda, so
        // rows read before a bad one are dropped with it.
        co_return readRecords(QStringLiteral("Store list"), [&] {
            QList<LocationDto> locations;
            for (const QJsonValue &row : rows) {
                if (!row.isObject())
                    throw JsonReadError(QStringLiteral("location"),
                                        QStringLiteral("expected object, got %1").arg(json::kindName(row)));
                locations << LocationDto::fromJson(row.toObject());
            }
            return locations;
        });
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(), {QStringLiteral("Failed to get locations: ")});
    }
}

QCoro::Task<QJsonObject> InitializationRemoteDataSource::getConfig(QString accountKey, qint64 locationId) const {
    const auto registry = m_registry;
    try {
        const auto api = registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(QStringLiteral("/api/config"), locationQuery(locationId));
        co_return configOf(response);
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
        const QJsonObject body = reply::accepted(response, reply::Data::objectOrNull,
                                                 QStringLiteral("Store parameter ") + paramName);
        // objectOrNull has let through only an object, null or a missing key, so whatever is not
        // an object here means that there is no row: none, not a failure.
        const QJsonValue data = body.value(QLatin1String("data"));
        if (data.isObject()) co_return data.toObject();
        co_return std::nullopt;
    } catch (...) {
        rethrowBackOfficeFailure(std::current_exception(), {QStringLiteral("Failed to get config by param name: ")});
    }
}

} // namespace qev
