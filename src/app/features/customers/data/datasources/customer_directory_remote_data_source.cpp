/*
 * Reads one store's customers from the back office: a list by name, a single record, and the
 * number of a customer's orders. Each call gets its client from the registry by account key,
 * awaits one request, has the reply checked by reply::accepted and then picks out the part it
 * needs. Failures, including those raised while picking, leave through rethrowRemoteFailure with a
 * prefix for the call. Nothing is kept between calls except the registry pointer.
 */
#include "features/customers/data/datasources/customer_directory_remote_data_source.h"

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

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

// Shared by the two calls that post a body, so that both name the account alike: as a number when
// the id is known, else as the key's text.
QJsonValue accountValue(const QString &accountKey, std::optional<qint64> accountId) {
    return accountId ? QJsonValue(*accountId) : QJsonValue(accountKey);
}

// Evaluated inside the callers' try blocks, so a rejected id is handled as a failure of that call
// and no request is sent.
QString customerPath(const QString &customerId) {
    return QStringLiteral("/api/customer/") + recordIdSegment(customerId);
}

} // namespace

CustomerDirectoryRemoteDataSource::CustomerDirectoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<QList<CustomerDirectoryRow>> CustomerDirectoryRemoteDataSource::search(QString accountKey,
                                                                                   std::optional<qint64> accountId,
                                                                                   qint64 locationId,
                                                                                   QString searchText) {
    try {
        auto api = m_registry->clientFor(accountKey);
        QJsonObject params{
            {QStringLiteral("filter"),
             QJsonObject{{QStringLiteral("disp_status"), QJsonObject{{QStringLiteral("equal"), QStringLiteral("1")}}}}},
            {QStringLiteral("paging"),
             QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 100}}},
            {QStringLiteral("sort"), QJsonObject{{QStringLiteral("customer_full_name"), QStringLiteral("asc")}}},
        };
        // Only the ends are trimmed: blanks between words are sent as typed.
        const QString text = searchText.trimmed();
        if (!text.isEmpty()) params.insert(QStringLiteral("searchText"), text);
        const QJsonObject body{{QStringLiteral("params"), params},
                               {QStringLiteral("accountId"), accountValue(accountKey, accountId)},
                               {QStringLiteral("locationId"), locationId}};
        // This is the one call here that passes the bulkRead options; the other two go out with
        // the client's defaults.
        QCoro::Task<ApiResponse> asking = api->post(QStringLiteral("/api/customer/search"), body,
                                                    locationQuery(locationId), RequestOptions::bulkRead());
        const ApiResponse response = co_await std::move(asking);
        const QJsonArray list = reply::accepted(response, reply::Data::list, QStringLiteral("Customer search reply"))
                                    .value(QStringLiteral("data"))
                                    .toArray();
        QList<CustomerDirectoryRow> rows;
        // Entries that are no objects and rows without an id are dropped one by one, without
        // failing the search. A full page of 100 can thus come back as fewer rows, so the length
        // of the list does not tell whether the store has more customers.
        for (const QJsonValue &item : list) {
            if (!item.isObject()) continue;
            CustomerDirectoryRow row = CustomerDirectoryRow::fromJson(item.toObject());
            if (!row.id.isEmpty()) rows.append(std::move(row));
        }
        co_return rows;
    } catch (...) {
        // The handler must be left by an exception, as no value is returned after it;
        // std::current_exception() is also only filled while the handler runs.
        rethrowRemoteFailure(std::current_exception(), TransportFailureMapping{},
                             QStringLiteral("Customer search failed: "));
    }
}

QCoro::Task<std::optional<QJsonObject>> CustomerDirectoryRemoteDataSource::customer(QString accountKey,
                                                                                    QString customerId,
                                                                                    qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(customerPath(customerId), locationQuery(locationId));
        // A refusal, or a reply that is no object, is a failure to read the customer, never "no
        // such customer": only an accepted reply without a record (or a 404) says that.
        const QJsonValue data = reply::accepted(response, reply::Data::objectOrNull, QStringLiteral("Customer reply"))
                                    .value(QStringLiteral("data"));
        // A caller meets a missing customer in two forms: an empty optional from here when the
        // accepted reply has no record, and an exception when the server answers 404.
        if (!data.isObject()) co_return std::nullopt;
        co_return data.toObject();
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), TransportFailureMapping{},
                             QStringLiteral("Customer read failed: "));
    }
}

QCoro::Task<qint64> CustomerDirectoryRemoteDataSource::orderCount(QString accountKey, std::optional<qint64> accountId,
                                                                  QString customerId, qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        // Only the count is wanted, so the page is kept to a single order. The result comes from
        // the reply's "count", never from the number of orders on that page.
        const QJsonObject body{{QStringLiteral("params"),
                                QJsonObject{{QStringLiteral("paging"), QJsonObject{{QStringLiteral("pageNumber"), 1},
                                                                                   {QStringLiteral("pageSize"), 1}}}}},
                               {QStringLiteral("accountId"), accountValue(accountKey, accountId)},
                               {QStringLiteral("locationId"), locationId}};
        const ApiResponse response = co_await api->post(customerPath(customerId) + QStringLiteral("/orders"), body,
                                                        locationQuery(locationId));
        // A refusal, a reply that is no JSON object or one without a count is no count of 0.
        const QString detail = QStringLiteral("Customer order count reply");
        // The reader is told to accept anything under "data", since the orders themselves are not
        // looked at.
        const QJsonValue count =
            reply::accepted(response, reply::Data::anything, detail).value(QStringLiteral("count"));
        // Text and numbers are read separately, and n stays empty when neither reads. The text "
        // 12 " gives 12, while "12.0", an empty string or a value beyond 64 bits makes toLongLong
        // report failure.
        std::optional<qint64> n;
        if (count.isString()) {
            bool ok = false;
            const qint64 number = count.toString().trimmed().toLongLong(&ok);
            if (ok) n = number;
        } else {
            n = json::checkedInteger(count, json::Fraction::reject);
        }
        // Zero passes as a real answer, a customer without orders. A missing count and a negative
        // one such as "-3" are both refused here, and the exception still goes through the handler
        // below.
        if (!n || *n < 0) throwUnreadableReply(detail + QStringLiteral(" (no count of orders)"));
        co_return *n;
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), TransportFailureMapping{},
                             QStringLiteral("Order count failed: "));
    }
}

} // namespace qev
