#pragma once

#include "features/pos/data/repositories/order_repository.h"

#include <memory>

namespace qev {

class OrderRemoteDataSource;

// The order repository over the back office. Every failure of the data source reaches the caller,
// except a deletion's of an order that is gone already (see OrderRepository::deleteOrder).
class OrderRepositoryImpl : public OrderRepository {
public:
    explicit OrderRepositoryImpl(std::shared_ptr<OrderRemoteDataSource> remote);

    QCoro::Task<std::optional<CreateOrderResult>> createOrder(QString accountKey, QJsonObject order) override;
    QCoro::Task<void> updateOrder(QString accountKey, qint64 locationId, QString orderId, QJsonObject order) override;
    QCoro::Task<void> deleteOrder(QString accountKey, qint64 locationId, QString orderId) override;
    QCoro::Task<std::optional<QJsonObject>> getPendingOrderWithDetailsForTable(
        QString accountKey, qint64 locationId, QString tableId, QSet<QString> skipOrderIds = {}) override;
    QCoro::Task<std::optional<QJsonObject>> getOrderWithDetails(QString accountKey, qint64 locationId,
                                                                QString orderId) override;

private:
    std::shared_ptr<OrderRemoteDataSource> m_remote;
};

} // namespace qev
