#include "features/pos/data/datasources/order_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/date_formatter.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"
#include "core/utils/pos_row_fields.h"

#include <QJsonArray>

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

// "success" counts only as the JSON value true or false.
bool isExplicitly(const QJsonObject &body, bool value) {
    const QJsonValue success = body.value(QLatin1String("success"));
    return success.isBool() && success.toBool() == value;
}

// The refusal text of a body: "message", else "data", as text, else `fallback`.
QString refusalMessage(const QJsonObject &body, const QString &fallback) {
    for (const char *key : {"message", "data"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        if (!posrow::isPresent(v)) continue;
        if (v.isObject() || v.isArray()) return QString::fromUtf8(JsonWriter::compact(v));
        return posrow::text(v);
    }
    return fallback;
}

QList<QJsonObject> rowsOf(const QJsonObject &body) {
    const QJsonValue data = body.value(QLatin1String("data"));
    if (data.isArray()) return posrow::objectList(data);
    if (data.isObject() && data.toObject().value(QLatin1String("data")).isArray())
        return posrow::objectList(data.toObject().value(QLatin1String("data")));
    return {};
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
    const ApiResponse response = co_await guarded(client->post(QStringLiteral("/api/order"), order));
    if (!response.data.isObject()) co_return std::nullopt;
    const QJsonObject body = response.data.toObject();
    if (!isExplicitly(body, true))
        throw ServerException(refusalMessage(body, QStringLiteral("Không tạo được đơn hàng")));
    const QJsonValue data = body.value(QLatin1String("data"));
    if (!data.isObject()) co_return std::nullopt;
    const QJsonObject created = data.toObject();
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
    const ApiResponse response = co_await guarded(
        client->put(orderPath(orderId), order, storeQuery(accountKey, locationId)));
    if (response.data.isObject() && isExplicitly(response.data.toObject(), false))
        throw ServerException(refusalMessage(response.data.toObject(), QStringLiteral("Không cập nhật được đơn hàng")));
}

QCoro::Task<std::optional<QJsonObject>> OrderRemoteDataSource::getOrder(QString accountKey, qint64 locationId,
                                                                        QString orderId) {
    const auto client = clientFor(accountKey);
    const ApiResponse response = co_await guarded(client->get(orderPath(orderId), storeQuery(accountKey, locationId)));
    if (!response.data.isObject()) co_return std::nullopt;
    const QJsonObject body = response.data.toObject();
    const QJsonValue data = body.value(QLatin1String("data"));
    if (!isExplicitly(body, true) || !data.isObject()) co_return std::nullopt;
    co_return data.toObject();
}

QCoro::Task<void> OrderRemoteDataSource::deleteOrder(QString accountKey, qint64 locationId, QString orderId) {
    const auto client = clientFor(accountKey);
    const ApiResponse response = co_await guarded(client->del(orderPath(orderId), storeQuery(accountKey, locationId)));
    // A refusal must not read as done: the till would forget an order the back office still has.
    if (response.data.isObject() && isRefusal(response.data.toObject()))
        throw ServerException(bodyMessageOr(response.data.toObject(), QStringLiteral("Không xóa được đơn hàng")));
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
    const ApiResponse response = co_await guarded(client->post(QStringLiteral("/api/order/search"), body));
    if (!response.data.isObject()) co_return QList<QJsonObject>{};
    co_return rowsOf(response.data.toObject());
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
    // Something other than the back office's answer (a portal's page) is no empty search: a table
    // in use elsewhere would look free.
    if (!response.isObject()) throw ServerException(QStringLiteral("search-pending failed"));
    PendingOrdersSearchResult result;
    const QJsonObject body = response.toObject();
    if (isExplicitly(body, false)) {
        const QJsonValue message = body.value(QLatin1String("message"));
        throw ServerException(posrow::isPresent(message) ? posrow::text(message)
                                                         : QStringLiteral("search-pending failed"));
    }
    result.rows = rowsOf(body);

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
