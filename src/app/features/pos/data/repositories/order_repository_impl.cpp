#include "features/pos/data/repositories/order_repository_impl.h"

#include "core/utils/pos_row_fields.h"
#include "features/pos/data/datasources/order_remote_data_source.h"

namespace qev {

OrderRepositoryImpl::OrderRepositoryImpl(std::shared_ptr<OrderRemoteDataSource> remote) : m_remote(std::move(remote)) {}

QCoro::Task<std::optional<CreateOrderResult>> OrderRepositoryImpl::createOrder(QString accountKey, QJsonObject order) {
    return m_remote->createOrder(std::move(accountKey), std::move(order));
}

QCoro::Task<void> OrderRepositoryImpl::updateOrder(QString accountKey, qint64 locationId, QString orderId,
                                                   QJsonObject order) {
    return m_remote->updateOrder(std::move(accountKey), locationId, std::move(orderId), std::move(order));
}

QCoro::Task<void> OrderRepositoryImpl::deleteOrder(QString accountKey, qint64 locationId, QString orderId) {
    return m_remote->deleteOrder(std::move(accountKey), locationId, std::move(orderId));
}

QCoro::Task<std::optional<QJsonObject>> OrderRepositoryImpl::getPendingOrderWithDetailsForTable(
    QString accountKey, qint64 locationId, QString tableId, QSet<QString> skipOrderIds) {
    // Keep the data source alive across the waits even if the repository is dropped meanwhile.
    const auto remote = m_remote;
    QList<QJsonObject> rows = co_await remote->searchPendingOrders(accountKey, locationId, tableId);
    rows.removeIf([&](const QJsonObject &row) { return skipOrderIds.contains(posrow::text(row, "order_id")); });
    if (rows.isEmpty()) co_return std::nullopt;
    const QString orderId = posrow::text(rows.first(), "order_id");
    if (orderId.isEmpty()) co_return std::nullopt;
    std::optional<QJsonObject> order = co_await remote->getOrder(accountKey, locationId, orderId);
    if (!order) co_return std::nullopt;
    order->insert(QStringLiteral("order_id"), orderId);
    co_return order;
}

QCoro::Task<std::optional<QJsonObject>> OrderRepositoryImpl::getOrderWithDetails(QString accountKey, qint64 locationId,
                                                                                 QString orderId) {
    const auto remote = m_remote;
    std::optional<QJsonObject> order = co_await remote->getOrder(accountKey, locationId, orderId);
    if (!order) co_return std::nullopt;
    order->insert(QStringLiteral("order_id"), orderId);
    co_return order;
}

} // namespace qev
