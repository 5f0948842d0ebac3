/*
 * Passes an order from another screen to the sale screen through shared provider state, then
 * navigates there. The order is set before the route is pushed, so the sale screen can find it
 * from the moment it opens.
 */
#include "features/pos/presentation/providers/pending_open_order_notifier.h"

#include "core/account/pos_store_scope.h"
#include "core/navigation/router.h"

#include <QPointer>
#include <QWidget>

namespace qev {

const NotifierProvider<PendingOpenOrderNotifier> pendingOpenOrderProvider{
    "pendingOpenOrderProvider", [](Ref &) { return std::make_shared<PendingOpenOrderNotifier>(); }};

QCoro::Task<void> openUnpaidOrderInPos(ProviderContainer &container, QWidget *context, QString areaId,
                                       QString orderCode, QString orderId, QString tableId,
                                       std::optional<QString> tableName) {
    if (orderId.trimmed().isEmpty()) co_return;
    PendingOpenOrder order;
    order.orderId = orderId.trimmed();
    order.tableId = tableId.trimmed();
    order.areaId = areaId.trimmed();
    order.orderCode = orderCode.trimmed();
    if (tableName) order.tableName = tableName->trimmed();
    container.read(pendingOpenOrderProvider)->set(order);
    // The sale screen shows the records of the store in use now.
    syncPosStoreScope(container);

    QPointer<QWidget> guard(context);
    // With a null context, or no router for it, the task ends without navigating, but the order
    // set above stays in the provider.
    if (!guard) co_return;
    Router *router = Router::of(guard.data());
    if (!router) co_return;
    co_await router->push(QStringLiteral("/table-pos"));
}

} // namespace qev
