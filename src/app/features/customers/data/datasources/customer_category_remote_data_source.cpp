/*
 * Sends one store's customer group requests to the back office and turns the replies into rows, a
 * count or plain completion. Each operation takes the same path: the registry gives the client for
 * the account key, the call is awaited, a reply helper checks the body, and whatever is thrown on
 * the way goes through rethrowRemoteFailure with one shared mapping and a prefix naming the
 * operation. The registry pointer is the only state, so the calls need no order among themselves.
 */
#include "features/customers/data/datasources/customer_category_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/json_readers.h"

#include <QJsonArray>

namespace qev {

namespace {

// Built on the first call and then shared by reference. The lambda allows a field to be set while
// the mapping itself stays const.
const TransportFailureMapping &failureMapping() {
    static const TransportFailureMapping mapping = [] {
        TransportFailureMapping m;
        m.notFoundKeepsServerMessage = true;
        return m;
    }();
    return mapping;
}

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

// Called inside the try blocks of getById and update, so an id that recordIdSegment rejects ends
// in their handlers before a request goes out.
QString categoryPath(const QString &categoryId) {
    return QStringLiteral("/api/customer-category/") + recordIdSegment(categoryId);
}

} // namespace

CustomerCategoryRemoteDataSource::CustomerCategoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

// The parameters are taken by value because the coroutine is suspended while it waits for the
// reply; references to a caller's temporaries could dangle by then.
QCoro::Task<CustomerCategorySearchReply> CustomerCategoryRemoteDataSource::search(QString accountKey,
                                                                                  std::optional<qint64> accountId,
                                                                                  qint64 locationId,
                                                                                  QString searchText) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const QJsonObject params{
            {QStringLiteral("filter"), QJsonObject{}},
            {QStringLiteral("paging"),
             QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 1000}}},
            {QStringLiteral("sort"), QJsonObject{{QStringLiteral("category_name"), QStringLiteral("asc")}}},
            {QStringLiteral("searchText"), searchText},
        };
        // Both branches are wrapped in QJsonValue to give the conditional one type: account id 12
        // is sent as the number 12, a missing one as the key's text. The store id goes into the
        // body as well as the query.
        const QJsonObject body{
            {QStringLiteral("params"), params},
            {QStringLiteral("accountId"), accountId ? QJsonValue(*accountId) : QJsonValue(accountKey)},
            {QStringLiteral("locationId"), locationId}};
        const ApiResponse response = co_await api->post(QStringLiteral("/api/customer-category/search"), body,
                                                        locationQuery(locationId));
        // A failed search is never taken for a store without groups.
        const QJsonObject accepted = reply::accepted(response, reply::Data::list, QStringLiteral("Group search reply"));
        CustomerCategorySearchReply result;
        for (const QJsonValue &row : accepted.value(QStringLiteral("data")).toArray())
            if (row.isObject()) result.rows.append(row.toObject());
        // The count is read apart from the rows and can exceed them, as only one page is asked
        // for. Without a readable count, data holding two objects and a bare number gives two rows
        // and the count 2, because the number was skipped above.
        const QJsonValue count = accepted.value(QStringLiteral("count"));
        result.count = json::checkedInteger(count, json::Fraction::reject).value_or(result.rows.size());
        co_return result;
    } catch (...) {
        // This call has to throw: the task has no value to return after the handler.
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("customer_category_search_failed: "));
    }
}

QCoro::Task<CustomerCategoryRow> CustomerCategoryRemoteDataSource::getById(QString accountKey, QString categoryId,
                                                                           qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(categoryPath(categoryId), locationQuery(locationId));
        const QJsonValue data = reply::accepted(response, reply::Data::objectOrNull, QStringLiteral("Group reply"))
                                    .value(QStringLiteral("data"));
        // The objectOrNull reading lets a null record through, so this check is what tells it from
        // a found group. The exception is thrown inside the try and therefore passes through the
        // handler below as well.
        if (!data.isObject()) throwDescribed(ServerException(QStringLiteral("not_found")), FailureKind::notFound);
        co_return data.toObject();
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("customer_category_get_failed: "));
    }
}

QCoro::Task<void> CustomerCategoryRemoteDataSource::create(QString accountKey, QJsonObject body, qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const RequestOptions create = RequestOptions::recordCreate();
        const ApiResponse response = co_await api->post(QStringLiteral("/api/customer-category"), body,
                                                        locationQuery(locationId), create);
        // Nothing from the reply is kept, so a caller that needs the new group has to read it
        // back.
        reply::acceptedWrite(response, QStringLiteral("Group create reply"));
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("customer_category_create_failed: "));
    }
}

QCoro::Task<void> CustomerCategoryRemoteDataSource::update(QString accountKey, QJsonObject body, QString categoryId,
                                                           qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        // The group is addressed by categoryId alone; the body is not compared with it, so the
        // caller keeps the two in agreement.
        const ApiResponse response = co_await api->put(categoryPath(categoryId), body, locationQuery(locationId));
        reply::acceptedWrite(response, QStringLiteral("Group update reply"));
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("customer_category_update_failed: "));
    }
}

} // namespace qev
