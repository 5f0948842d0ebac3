/*
 * Sends customer creates and updates through the account's API client, with the store's id in the
 * query and the customer map as the body. Both methods take the same path: get the client, await
 * the request, check the reply, and pass any exception to rethrowRemoteFailure with the shared
 * mapping and a prefix naming the operation.
 */
#include "features/pos/data/datasources/customer_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "core/network/transport_failure_mapping.h"

namespace qev {

namespace {

const TransportFailureMapping &failureMapping() {
    // Built on the first call and shared by all later ones.
    static const TransportFailureMapping mapping = [] {
        TransportFailureMapping m;
        m.notFoundText = QStringLiteral("Customer not found");
        return m;
    }();
    return mapping;
}

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

} // namespace

CustomerRemoteDataSource::CustomerRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

// The arguments are taken by value because the coroutine outlives the call expression: references
// could dangle once it suspends.
QCoro::Task<void> CustomerRemoteDataSource::createCustomer(QString accountKey, QJsonObject customer,
                                                           qint64 locationId) {
    try {
        // Inside the try, so a failure to obtain the client is described like a failed request.
        auto api = m_registry->clientFor(accountKey);
        const RequestOptions create = RequestOptions::recordCreate();
        const ApiResponse response = co_await api->post(QStringLiteral("/api/customer"), customer,
                                                        locationQuery(locationId), create);
        // Read as a read is: a reply that is no JSON object says nothing of the customer.
        reply::accepted(response, reply::Data::anything, QStringLiteral("POST /api/customer"));
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(), QStringLiteral("Failed to create customer: "));
    }
}

QCoro::Task<void> CustomerRemoteDataSource::updateCustomer(QString accountKey, QJsonObject customer, QString customerId,
                                                           qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        // The id goes through recordIdSegment before it joins the path, and the same path then
        // names the request when the reply is checked.
        const QString path = QStringLiteral("/api/customer/") + recordIdSegment(customerId);
        const ApiResponse response = co_await api->put(path, customer, locationQuery(locationId));
        // The result is dropped: the call is made for its check, which throws on a reply that does
        // not count as accepted.
        reply::accepted(response, reply::Data::anything, QStringLiteral("PUT ") + path);
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(), QStringLiteral("Failed to update customer: "));
    }
}

} // namespace qev
