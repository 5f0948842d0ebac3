#include "features/pos/data/repositories/order_repository_impl.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/utils/pos_row_fields.h"
#include "features/pos/data/datasources/order_remote_data_source.h"

namespace qev {

namespace {

// Whether a failed deletion says the order is not on the back office: a 404.
bool isNotFound(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        return e.kind() == FailureKind::notFound || e.code() == QLatin1String("404");
    } catch (...) {
        return false;
    }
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
    const auto remote = m_remote;
    std::exception_ptr failure;
    try {
        co_await remote->deleteOrder(accountKey, locationId, orderId);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Gone already: another till paid and deleted it, or an earlier deletion got through.
    if (isNotFound(failure)) co_return;
    if (failureKind(failure) == FailureKind::refused) {
        // A refusal may be the back office's way of saying it has no such order: the order is
        // read, and is gone when it cannot be (none, refused or not found).
        std::exception_ptr readFailure;
        std::optional<QJsonObject> order;
        try {
            order = co_await remote->getOrder(accountKey, locationId, orderId);
        } catch (...) {
            readFailure = std::current_exception();
        }
        const bool gone = readFailure ? failureKind(readFailure) == FailureKind::refused || isNotFound(readFailure)
                                      : !order.has_value();
        if (gone) co_return;
    }
    std::rethrow_exception(failure);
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
