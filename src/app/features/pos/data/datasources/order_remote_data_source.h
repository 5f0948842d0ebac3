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
// "accountId". Every reply is read through the one reader (reply_reader.h), so every failure is
// described: a request that got no answer is a NetworkException (the client's message, else
// "Network error"); an answer with an error status a ServerException with that status and the
// body's "message", else "error", else "data", else "Server error" (a text body is the message),
// described with the back office's words; a 2xx refusal (`success` false) a refusal with its
// words; a 2xx reply that is not the JSON the call expects an unreadable reply. A missing session
// is the registry's StateError.
class OrderRemoteDataSource {
public:
    explicit OrderRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // POST "/api/order"; the order map is sent as given. None when the accepted answer holds no
    // order id; a reply that cannot be read fails (whether the order was made is then unknown).
    QCoro::Task<std::optional<CreateOrderResult>> createOrder(QString accountKey, QJsonObject order);
    // PUT "/api/order/<id>". Done on an empty reply or any JSON that does not refuse; a refusal or
    // a reply that is not JSON (a portal's page, a cut-off body) fails: the order is not saved.
    QCoro::Task<void> updateOrder(QString accountKey, qint64 locationId, QString orderId, QJsonObject order);
    // GET "/api/order/<id>": the order with its details; none when the back office accepts the
    // read with no order ("data" null). A refusal fails with its words.
    QCoro::Task<std::optional<QJsonObject>> getOrder(QString accountKey, qint64 locationId, QString orderId);
    // DELETE "/api/order/<id>"; done as updateOrder's write is: a refusal or a reply that is not
    // JSON fails, and the order is then still the back office's.
    QCoro::Task<void> deleteOrder(QString accountKey, qint64 locationId, QString orderId);
    // The order rows of the days from `firstDay` to `lastDay`, both whole. A refusal fails, whatever
    // rows it carries.
    QCoro::Task<QList<QJsonObject>> searchOrders(QString accountKey, qint64 locationId, QDateTime firstDay,
                                                 QDateTime lastDay);
    // The store's orders without an invoice yet, optionally of one table.
    QCoro::Task<PendingOrdersSearchResult> searchPendingOrdersFull(QString accountKey, qint64 locationId,
                                                                   QString tableId = QString());
    QCoro::Task<QList<QJsonObject>> searchPendingOrders(QString accountKey, qint64 locationId, QString tableId);

    // Reads a pending-orders answer through the reader: a refusal, a body that is not an object or
    // one without rows fails, described.
    static PendingOrdersSearchResult parseSearchPendingOrdersResponse(const QJsonValue &body);

private:
    std::shared_ptr<HaveroApi> clientFor(const QString &accountKey) const;

    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
