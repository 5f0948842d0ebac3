#pragma once

#include "features/pos/data/models/create_order_result.h"
#include "features/pos/data/models/pending_orders_search_result.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class ApiClientRegistry;
class HaveroApi;

// Pending sales orders on the back office: the order being rung up at a table lives there from
// its first save until it is paid or cancelled. Every operation is one request.
//
// The account key picks the account's REST client and is also what the back office receives as
// "accountId". Failures: a request that got no answer is a NetworkException (the client's
// message, else "Network error"); an answer with an error status a ServerException with that
// status and the body's "message", else "error", else "data", else "Server error" (a text body is
// the message). A refused answer raises the operation's own ServerException; a missing session is
// the registry's StateError.
class OrderRemoteDataSource {
public:
    explicit OrderRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // POST "/api/order"; the order map is sent as given. None when the answer holds no order id.
    QCoro::Task<std::optional<CreateOrderResult>> createOrder(QString accountKey, QJsonObject order);
    // PUT "/api/order/<id>"; fails only when the back office says "success" false.
    QCoro::Task<void> updateOrder(QString accountKey, qint64 locationId, QString orderId, QJsonObject order);
    // GET "/api/order/<id>": the order with its details, or none.
    QCoro::Task<std::optional<QJsonObject>> getOrder(QString accountKey, qint64 locationId, QString orderId);
    // DELETE "/api/order/<id>"; fails with ServerException when the back office says "success"
    // false (its "message", else "Không xóa được đơn hàng"); any other answer counts as done.
    QCoro::Task<void> deleteOrder(QString accountKey, qint64 locationId, QString orderId);
    // The order rows of the days from `firstDay` to `lastDay`, both whole.
    QCoro::Task<QList<QJsonObject>> searchOrders(QString accountKey, qint64 locationId, QDateTime firstDay,
                                                 QDateTime lastDay);
    // The store's orders without an invoice yet, optionally of one table.
    QCoro::Task<PendingOrdersSearchResult> searchPendingOrdersFull(QString accountKey, qint64 locationId,
                                                                   QString tableId = QString());
    QCoro::Task<QList<QJsonObject>> searchPendingOrders(QString accountKey, qint64 locationId, QString tableId);

    // Reads a pending-orders answer; fails with ServerException when it says "success" false.
    static PendingOrdersSearchResult parseSearchPendingOrdersResponse(const QJsonValue &body);

private:
    std::shared_ptr<HaveroApi> clientFor(const QString &accountKey) const;

    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
