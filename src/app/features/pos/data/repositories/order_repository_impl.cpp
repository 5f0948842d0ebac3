#include "features/pos/data/repositories/order_repository_impl.h"

#include "core/utils/pos_row_fields.h"
#include "features/pos/data/datasources/order_remote_data_source.h"

#include <algorithm>

namespace qev {

namespace {

// How many of the most recent pending orders a search reads in detail: an order looked for is one
// this till has just sent.
constexpr qsizetype kRecentOrdersRead = 20;

// A row's table, blank for an order of no table ("0" is how some stores write none).
bool hasTable(const QJsonObject &row) {
    const QString table = posrow::text(row, "table_id").trimmed();
    return !table.isEmpty() && table != QLatin1String("0");
}

} // namespace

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

QCoro::Task<std::optional<QJsonObject>> OrderRepositoryImpl::findPendingOrderWithDetails(
    QString accountKey, qint64 locationId, QString tableId, QSet<QString> skipOrderIds,
    std::function<bool(const QJsonObject &order)> matches) {
    const auto remote = m_remote;
    QList<QJsonObject> rows = co_await remote->searchPendingOrders(accountKey, locationId, tableId);
    rows.removeIf([&](const QJsonObject &row) {
        const QString id = posrow::text(row, "order_id");
        return id.isEmpty() || skipOrderIds.contains(id) || (tableId.isEmpty() && hasTable(row));
    });
    // The most recent first: ids grow with each order the back office makes.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString x = posrow::text(a, "order_id");
        const QString y = posrow::text(b, "order_id");
        return x.size() != y.size() ? x.size() > y.size() : x > y;
    });
    if (rows.size() > kRecentOrdersRead) rows.resize(kRecentOrdersRead);
    for (const QJsonObject &row : rows) {
        const QString orderId = posrow::text(row, "order_id");
        std::optional<QJsonObject> order = co_await remote->getOrder(accountKey, locationId, orderId);
        if (!order) continue;
        order->insert(QStringLiteral("order_id"), orderId);
        if (matches(*order)) co_return order;
    }
    co_return std::nullopt;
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
