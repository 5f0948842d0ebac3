#include "features/pos/data/datasources/order_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/reply_reader.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/date_formatter.h"
#include "core/utils/json_readers.h"
#include "core/utils/pos_row_fields.h"

#include <QJsonArray>
#include <QUuid>

namespace qev {

namespace {

// Every failure without an answer is a network failure and every answer a server failure.
TransportFailureMapping orderFailureMapping() {
    TransportFailureMapping mapping;
    mapping.fallbackText = QStringLiteral("Network error");
    mapping.networkOrServerOnly = true;
    mapping.messageFromErrorAndData = true;
    mapping.textBodyAsMessage = true;
    return mapping;
}

// Runs one request of the source, mapping the REST client's failures; everything else passes.
template<typename T>
QCoro::Task<T> guarded(QCoro::Task<T> request) {
    std::exception_ptr error;
    try {
        co_return co_await std::move(request);
    } catch (...) {
        error = std::current_exception();
    }
    rethrowAsAppException(error, orderFailureMapping());
}

QJsonObject storeQuery(const QString &accountKey, qint64 locationId) {
    return QJsonObject{{QStringLiteral("accountId"), accountKey}, {QStringLiteral("locationId"), locationId}};
}

QString orderPath(const QString &orderId) { return QStringLiteral("/api/order/") + recordIdSegment(orderId); }

// The developer's text of one request, for the log.
QString requestDetail(const char *method, const QString &path) {
    return QLatin1String(method) + QLatin1Char(' ') + path;
}

// An amount of the reply in whole dong, each one rounded where it is read (a sum of rows adds
// whole amounts).
Money parseAmount(const QJsonValue &value) {
    if (value.isDouble()) return Money::fromAmount(value.toDouble());
    if (value.isString()) return Money::fromAmount(posrow::number(value, 0));
    return 0;
}

} // namespace

OrderRemoteDataSource::OrderRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

std::shared_ptr<HaveroApi> OrderRemoteDataSource::clientFor(const QString &accountKey) const {
    return m_registry->clientFor(accountKey);
}

QCoro::Task<std::optional<CreateOrderResult>> OrderRemoteDataSource::createOrder(QString accountKey,
                                                                                 QJsonObject order) {
    const auto client = clientFor(accountKey);
    const QString path = QStringLiteral("/api/order");
    // Sent once at most: a connection that closes before the answer fails the create (its order
    // may or may not have been made) instead of making it again. The key names this one create to
    // a back office that keeps such keys.
    RequestOptions options;
    options.headers.set("Idempotency-Key", QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
    options.createsRecord = true;
    QCoro::Task<ApiResponse> request = client->post(path, order, QJsonObject(), options);
    const ApiResponse response = co_await guarded(std::move(request));
    // A reply that cannot be read says nothing of whether the order was made: it fails, and the
    // caller treats the order's creation as unknown.
    const QJsonObject body = reply::accepted(response, reply::Data::objectOrNull, requestDetail("POST", path));
    const QJsonObject created = body.value(QLatin1String("data")).toObject();
    const QString orderId = posrow::text(posrow::firstPresent(created, {"order_id", "orderId"}));
    if (orderId.isEmpty()) co_return std::nullopt;
    CreateOrderResult result;
    result.orderId = orderId;
    const QString code = posrow::text(created, "order_code");
    if (!code.isEmpty()) result.orderCode = code;
    co_return result;
}

QCoro::Task<void> OrderRemoteDataSource::updateOrder(QString accountKey, qint64 locationId, QString orderId,
                                                     QJsonObject order) {
    const auto client = clientFor(accountKey);
    const QString path = orderPath(orderId);
    const ApiResponse response = co_await guarded(client->put(path, order, storeQuery(accountKey, locationId)));
    reply::acceptedWrite(response, requestDetail("PUT", path));
}

QCoro::Task<std::optional<QJsonObject>> OrderRemoteDataSource::getOrder(QString accountKey, qint64 locationId,
                                                                        QString orderId) {
    const auto client = clientFor(accountKey);
    const QString path = orderPath(orderId);
    const ApiResponse response = co_await guarded(client->get(path, storeQuery(accountKey, locationId)));
    // A refusal (an order the back office says it has not, among others) fails with its words; an
    // accepted reply without an order is none.
    const QJsonObject body = reply::accepted(response, reply::Data::objectOrNull, requestDetail("GET", path));
    const QJsonValue data = body.value(QLatin1String("data"));
    if (!data.isObject()) co_return std::nullopt;
    co_return data.toObject();
}

QCoro::Task<void> OrderRemoteDataSource::deleteOrder(QString accountKey, qint64 locationId, QString orderId) {
    const auto client = clientFor(accountKey);
    const QString path = orderPath(orderId);
    const ApiResponse response = co_await guarded(client->del(path, storeQuery(accountKey, locationId)));
    // Neither a refusal nor a reply that cannot be read is done: the till would forget an order
    // the back office still has.
    reply::acceptedWrite(response, requestDetail("DELETE", path));
}

QCoro::Task<QList<QJsonObject>> OrderRemoteDataSource::searchOrders(QString accountKey, qint64 locationId,
                                                                    QDateTime firstDay, QDateTime lastDay) {
    const QJsonObject params{
        {QStringLiteral("filter"),
         QJsonObject{{QStringLiteral("order_date"),
                      QJsonObject{{QStringLiteral("greaterEqual"), DateFormatter::toApiDateStartOfDay(firstDay)},
                                  {QStringLiteral("lessEqual"), DateFormatter::toApiDateEndOfDay(lastDay)}}}}},
        {QStringLiteral("paging"),
         QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 999999}}},
        {QStringLiteral("sort"), QJsonObject{{QStringLiteral("order_date"), QStringLiteral("desc")}}},
    };
    const QJsonObject body{{QStringLiteral("params"), params},
                           {QStringLiteral("accountId"), accountKey},
                           {QStringLiteral("locationId"), locationId}};
    const auto client = clientFor(accountKey);
    const QString path = QStringLiteral("/api/order/search");
    const ApiResponse response = co_await guarded(client->post(path, body));
    co_return posrow::objectList(reply::rows(response.data, requestDetail("POST", path)));
}

QCoro::Task<PendingOrdersSearchResult> OrderRemoteDataSource::searchPendingOrdersFull(QString accountKey,
                                                                                      qint64 locationId,
                                                                                      QString tableId) {
    // A pending order is one without a reference transaction code yet (no invoice).
    QJsonObject filter{
        {QStringLiteral("ref_transaction_code"), QJsonObject{{QStringLiteral("equal"), QJsonValue::Null}}}};
    if (!tableId.isEmpty()) filter.insert(QStringLiteral("table_id"), QJsonObject{{QStringLiteral("equal"), tableId}});
    const QJsonObject params{
        {QStringLiteral("filter"), filter},
        {QStringLiteral("paging"), QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 99999}}},
    };
    const QJsonObject body{{QStringLiteral("params"), params},
                           {QStringLiteral("accountId"), accountKey},
                           {QStringLiteral("locationId"), locationId}};
    const auto client = clientFor(accountKey);
    const ApiResponse response = co_await guarded(client->post(QStringLiteral("/api/order/search-pending"), body));
    co_return parseSearchPendingOrdersResponse(response.data);
}

QCoro::Task<QList<QJsonObject>> OrderRemoteDataSource::searchPendingOrders(QString accountKey, qint64 locationId,
                                                                           QString tableId) {
    const PendingOrdersSearchResult result = co_await searchPendingOrdersFull(accountKey, locationId, tableId);
    co_return result.rows;
}

PendingOrdersSearchResult OrderRemoteDataSource::parseSearchPendingOrdersResponse(const QJsonValue &response) {
    // Something other than the back office's answer (a portal's page) or a refusal is no empty
    // search: a table in use elsewhere would look free.
    const QJsonObject body = reply::accepted(response, reply::Data::rows,
                                             QStringLiteral("POST /api/order/search-pending"));
    PendingOrdersSearchResult result;
    result.rows = posrow::objectList(reply::rowsOf(body));

    const QJsonValue count = body.value(QLatin1String("count"));
    bool counted = false;
    if (const auto whole = count.isDouble() ? json::checkedInteger(count) : std::nullopt) {
        result.count = *whole;
        counted = true;
    } else if (posrow::isPresent(count)) {
        result.count = posrow::text(count).trimmed().toLongLong(&counted);
    }
    if (!counted) result.count = result.rows.size();

    QJsonValue subTotals = body.value(QLatin1String("sub_totals"));
    if (!posrow::isPresent(subTotals)) subTotals = body.value(QLatin1String("subTotals"));
    if (subTotals.isObject()) {
        const QJsonObject totals = subTotals.toObject();
        result.amount = parseAmount(totals.value(QLatin1String("amount")));
        const QJsonValue tax = posrow::firstPresent(totals, {"tax_amount", "taxAmount"});
        result.taxAmount = parseAmount(tax);
    } else {
        for (const QJsonObject &row : result.rows) {
            result.amount += parseAmount(row.value(QLatin1String("amount")));
            result.taxAmount += parseAmount(row.value(QLatin1String("tax_amount")));
        }
    }
    return result;
}

} // namespace qev
