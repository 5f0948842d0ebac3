#pragma once

#include "features/pos/data/models/create_order_result.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

namespace qev {

// What the sale screen does with pending sales orders on the back office.
class OrderRepository {
public:
    virtual ~OrderRepository() = default;

    virtual QCoro::Task<std::optional<CreateOrderResult>> createOrder(QString accountKey, QJsonObject order) = 0;
    virtual QCoro::Task<void> updateOrder(QString accountKey, qint64 locationId, QString orderId,
                                          QJsonObject order) = 0;
    // Done also when the order is gone already (paid and deleted at another till, or a deletion
    // that got through before): a "not found" (404), or a refusal after which the order cannot be
    // read.
    virtual QCoro::Task<void> deleteOrder(QString accountKey, qint64 locationId, QString orderId) = 0;
    // The pending order of a table with its details, or none. Pending orders whose id is in
    // `skipOrderIds` (paid, their deletion not yet through) are passed over.
    virtual QCoro::Task<std::optional<QJsonObject>> getPendingOrderWithDetailsForTable(
        QString accountKey, qint64 locationId, QString tableId, QSet<QString> skipOrderIds = {}) = 0;
    // One order by id with its details, "order_id" set to the id asked for; or none.
    virtual QCoro::Task<std::optional<QJsonObject>> getOrderWithDetails(QString accountKey, qint64 locationId,
                                                                        QString orderId) = 0;
};

} // namespace qev
