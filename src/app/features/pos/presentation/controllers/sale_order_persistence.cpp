#include "features/pos/presentation/controllers/sale_order_controller.h"

#include "core/account/account_providers.h"
#include "core/account/account_session.h"
#include "core/account/pos_store_scope.h"
#include "core/account/system_parameter_codes.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/pos_row_fields.h"
#include "features/initialization/data/datasources/initialization_remote_data_source.h"
#include "features/initialization/presentation/providers/initialization_providers.h"
#include "features/pos/data/repositories/order_repository.h"
#include "features/pos/domain/models/pos_order_details.h"
#include "features/pos/domain/models/sell_parameters.h"
#include "features/pos/presentation/controllers/order_write_queue.h"
#include "features/pos/presentation/controllers/pending_order_body.h"
#include "features/pos/presentation/providers/payment_ledger.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/table_management_provider.h"

namespace qev {

// SaleOrderController's persistence: the draft of each table, the choice of a table with the load
// of its pending order from the back office, and the queued writes (save, delete) of every order
// as a pending sales order. The orders are the controller's state; the writes queue per order in
// its OrderWriteQueue.

namespace {

// The step of a controller that is gone: nothing to do.
QCoro::Task<bool> nothingToDo() { co_return false; }

// Non-empty text, or none.
std::optional<QString> nonEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Whether the back office's lines are the ones a create sent: the same products, names, prices and
// quantities, in order.
bool sameLinesAsSent(const QList<PosOrderItem> &stored, const QList<PosOrderItem> &sent) {
    if (stored.size() != sent.size()) return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const PosOrderItem &a = stored.at(i);
        const PosOrderItem &b = sent.at(i);
        if (a.productId != b.productId || a.productName != b.productName || a.unitPrice != b.unitPrice ||
            a.quantity != b.quantity)
            return false;
    }
    return true;
}

} // namespace

// ---- drafts and table choice ----

void SaleOrderController::persistCurrentTableDraft() {
    SaleOrderState next = state();
    next.keepCurrentAsDraft();
    changeState(std::move(next));
}

QCoro::Task<void> SaleOrderController::handleTableSelected(QString areaId, QString areaName, PosTable table) {
    SaleOrderState next = state();
    next.keepCurrentAsDraft();
    SaleOrder chosen;
    if (const auto it = next.tableDrafts.constFind(table.tableId); it != next.tableDrafts.constEnd()) {
        chosen = it.value();
    } else {
        chosen.localId = newLocalId();
    }
    chosen.areaId = areaId;
    chosen.areaName = areaName;
    chosen.table = table;
    next.current = chosen;
    changeState(std::move(next));
    Q_EMIT paneRequested(Pane::products);

    co_await queueLoad(chosen.localId, table.tableId);
}

QCoro::Task<bool> SaleOrderController::queueLoad(quint64 localId, QString tableId) {
    // The load queues with the order's writes: a save asked for from now on waits for it, and it
    // waits for a save already in flight, so it never sees a create without knowing its answer.
    OrderBook &entry = book(localId);
    const quint64 generation = ++entry.loadGeneration;
    QPointer<SaleOrderController> guard(this);
    return entry.queue->enqueue([guard, localId, generation, tableId] {
        return guard ? guard->runLoad(localId, generation, tableId) : nothingToDo();
    });
}

QCoro::Task<void> SaleOrderController::retryTableLoad() {
    QPointer<SaleOrderController> self(this);
    const SaleOrder &current = state().current;
    if (!current.loadFailure || !current.table) co_return;
    const quint64 localId = current.localId;
    co_await queueLoad(localId, current.table->tableId);
    if (!self) co_return;
    // Lines added while the order was not loaded now belong to the table's order: they are sent.
    const SaleOrder *order = state().findOrder(localId);
    if (order && !order->loadFailure && !order->items.isEmpty() && order->revision > book(localId).savedRevision)
        co_await queueSave(localId, true);
}

QCoro::Task<bool> SaleOrderController::runLoad(quint64 localId, quint64 generation, QString tableId) {
    QPointer<SaleOrderController> self(this);
    const std::optional<AccountSession> session = currentSession();
    if (!session || !session->config().locationId || !m_container) co_return false;
    const OrderHome home{session->config().accountKey, *session->config().locationId};
    const std::shared_ptr<OrderRepository> repository = m_container->read(orderRepositoryProvider);
    // A paid order the back office still lists until its deletion gets through is not the
    // table's order any more.
    const QSet<QString> paid = co_await paidOrderIds(*m_container, home.accountKey, home.locationId);
    if (!self) co_return false;
    std::optional<QJsonObject> order;
    std::exception_ptr failure;
    try {
        order = co_await repository->getPendingOrderWithDetailsForTable(home.accountKey, home.locationId, tableId,
                                                                        paid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return false;
    // A later load of the same order follows and will apply its own answer.
    if (book(localId).loadGeneration != generation) co_return false;
    const SaleOrder *target = state().findOrder(localId);
    // The order has moved to another table, or is gone.
    if (!target || !target->table || target->table->tableId != tableId) co_return false;
    // A failed load is no empty table: the order says it is not loaded, and its create waits until
    // the table's order is known.
    if (failure || static_cast<bool>(target->loadFailure)) {
        changeOrder(localId, [&](SaleOrder &o) { o.loadFailure = failure; });
        if (failure) co_return false;
    }
    if (!order) co_return false;
    const QString orderId = posrow::text(*order, "order_id");
    if (orderId.isEmpty()) co_return false;

    target = state().findOrder(localId);
    if (!target) co_return false;
    // The cashier has left the table: its draft is left as it is, unless it holds lines that were
    // never sent under any id; those join the table's back-office order, so that the save queued
    // behind this load updates that order instead of creating a second one for the table.
    const bool isCurrent = state().current.localId == localId;
    if (!isCurrent && (target->orderId || target->items.isEmpty())) co_return false;
    const QString code = posrow::text(*order, "order_code");
    applyOrderDataFromServer(localId, *order, nonEmpty(code), orderId, home);
    co_return true;
}

void SaleOrderController::applyOrderDataFromServer(quint64 localId, const QJsonObject &order,
                                                   std::optional<QString> orderCode, const QString &orderId,
                                                   const OrderHome &home) {
    // The order a create of these lines made, though its answer could not be read: the lines here
    // are that order's and stand; the next save sends them to it.
    if (adoptUnconfirmedCreate(localId, order, orderCode)) {
        OrderBook &entry = book(localId);
        if (!entry.home) entry.home = home;
        return;
    }
    const QList<PosOrderItem> lines = parsePosOrderItemsFromOrderDetails(order.value(QLatin1String("details")));
    const QString code = orderCode ? *orderCode : posrow::text(order, "order_code");
    const std::optional<PosCustomer> customer = parsePosCustomerFromOrderData(order);
    const QString note = posrow::text(posrow::firstPresent(order, {"description", "note"})).trimmed();
    Money surchargeAmount = Money::fromAmount(
        posrow::number(posrow::firstPresent(order, {"surcharge_amount", "surchargeAmount"}), 0));
    const double surchargePercent = posrow::number(
        posrow::firstPresent(order, {"surcharge_percent", "surchargePercent"}), 0);
    // The back office sends back the amount a percent came to; the percent is what the cashier
    // chose, so the surcharge follows later changes of the lines.
    if (surchargePercent > 0) surchargeAmount = 0;

    OrderBook &entry = book(localId);
    const quint64 savedRevision = entry.savedRevision;
    bool inSync = false;
    changeOrder(localId, [&](SaleOrder &local) {
        const bool hasLocalChanges = !local.items.isEmpty() || local.customer || !local.note.isEmpty() ||
                                     local.surchargeAmount > 0 || local.surchargePercent > 0;
        if (local.orderId && local.revision > savedRevision) {
            // Changes the back office has not seen yet stand; the next save sends them.
            return;
        }
        if (!local.orderId && hasLocalChanges) {
            // Never sent under any id: the back office's lines come first, then these, and what
            // the cashier set meanwhile wins.
            local.items = lines + local.items;
            if (!local.customer) local.customer = customer;
            if (local.note.isEmpty()) local.note = note;
            if (local.surchargeAmount <= 0 && local.surchargePercent <= 0) {
                local.surchargeAmount = surchargeAmount;
                local.surchargePercent = surchargePercent;
            }
        } else {
            local.items = lines;
            local.customer = customer;
            local.note = note;
            local.surchargeAmount = surchargeAmount;
            local.surchargePercent = surchargePercent;
            inSync = true;
        }
        local.orderId = orderId;
        local.orderCode = nonEmpty(code);
    });
    OrderBook &after = book(localId);
    if (!after.home) after.home = home;
    after.unconfirmedLines.reset();
    if (const SaleOrder *applied = state().findOrder(localId)) {
        after.knownOrderId = applied->orderId;
        if (inSync) after.savedRevision = std::max(after.savedRevision, applied->revision);
    }
}

bool SaleOrderController::adoptUnconfirmedCreate(quint64 localId, const QJsonObject &order,
                                                 std::optional<QString> orderCode) {
    OrderBook &entry = book(localId);
    const SaleOrder *local = state().findOrder(localId);
    if (!entry.unconfirmedLines || !local || local->orderId) return false;
    const QString orderId = posrow::text(order, "order_id");
    if (orderId.isEmpty() || !sameLinesAsSent(parsePosOrderItemsFromOrderDetails(order.value(QLatin1String("details"))),
                                              *entry.unconfirmedLines))
        return false;
    entry.unconfirmedLines.reset();
    entry.knownOrderId = orderId;
    const QString code = orderCode ? *orderCode : posrow::text(order, "order_code");
    changeOrder(localId, [&](SaleOrder &o) {
        o.orderId = orderId;
        o.orderCode = nonEmpty(code);
    });
    return true;
}

QCoro::Task<QSet<QString>> SaleOrderController::orderIdsNotFor(quint64 localId, OrderHome home) {
    QPointer<SaleOrderController> self(this);
    // Paid orders the back office still lists until their deletion gets through.
    QSet<QString> ids = co_await paidOrderIds(*m_container, home.accountKey, home.locationId);
    if (!self) co_return ids;
    for (const auto &[id, entry] : m_books)
        if (id != localId && entry.knownOrderId) ids.insert(*entry.knownOrderId);
    co_return ids;
}

// ---- back-office writes ----

QCoro::Task<bool> SaleOrderController::syncOrderWithServer(bool showFeedbackOnError) {
    return queueSave(state().current.localId, showFeedbackOnError);
}

QCoro::Task<SavedOrderRef> SaleOrderController::ensurePendingOrderSaved() {
    QPointer<SaleOrderController> self(this);
    const quint64 localId = state().current.localId;
    // Queued behind the table's load and the writes before it; an order without lines sends
    // nothing but still waits for them.
    const bool saved = co_await queueSave(localId, true);
    if (!self) co_return SavedOrderRef{};
    const SaleOrder *order = state().findOrder(localId);
    if (!order) co_return SavedOrderRef{};
    co_return SavedOrderRef{order->orderCode, order->orderId, saved};
}

QCoro::Task<bool> SaleOrderController::queueSave(quint64 localId, bool showFeedbackOnError) {
    QPointer<SaleOrderController> guard(this);
    return book(localId).queue->save(showFeedbackOnError, [guard, localId](bool feedback) {
        return guard ? guard->runSave(localId, feedback) : nothingToDo();
    });
}

QCoro::Task<bool> SaleOrderController::runSave(quint64 localId, bool showFeedbackOnError) {
    QPointer<SaleOrderController> self(this);
    // The order as it is now: changes made while earlier steps ran are all in it.
    const SaleOrder *found = state().findOrder(localId);
    if (!found || !m_container) co_return false;
    SaleOrder order = *found;
    if (order.items.isEmpty()) co_return false;
    if (tableManagementEnabled() && (!order.table || !order.areaId)) co_return false;
    const std::optional<OrderHome> home = homeFor(localId);
    if (!home) co_return false;
    const std::optional<AccountSession> session =
        m_container->read(sessionManagerProvider)->getSession(home->accountKey);
    if (!session) co_return false;
    const AccountConfig &config = session->config();
    if (!config.accountId) {
        if (showFeedbackOnError)
            report(QStringLiteral("Thiếu thông tin cửa hàng. Vui lòng đăng xuất và đăng nhập lại."),
                   MessageKind::failure);
        co_return false;
    }
    book(localId).home = home;

    PendingOrderAccount account;
    account.accountKey = home->accountKey;
    account.accountId = *config.accountId;
    account.accountNo = config.accountNo;
    account.locationId = home->locationId;
    // The store's name when the order's store is still the one chosen.
    if (config.locationId == home->locationId) account.locationName = config.locationName;
    account.orderFullname = config.orderFullname;

    const std::shared_ptr<OrderRepository> repository = m_container->read(orderRepositoryProvider);
    std::optional<QString> orderId = order.orderId;
    try {
        if (!orderId && (order.loadFailure || book(localId).unconfirmedLines)) {
            orderId = co_await findOrderBeforeCreate(localId, order, *home);
            if (!self) co_return false;
            // Taken over: the back office's lines and these are sent to it together.
            if (const SaleOrder *now = state().findOrder(localId); now && orderId) order = *now;
        }
        if (!orderId) {
            const QJsonObject body = pendingOrderCreateBody(order, account, m_clock->now().date());
            std::optional<CreateOrderResult> created;
            try {
                created = co_await repository->createOrder(account.accountKey, body);
            } catch (...) {
                // Unless the back office said no, the order may have been made.
                if (self && failureKind(std::current_exception()) != FailureKind::refused)
                    book(localId).unconfirmedLines = order.items;
                throw;
            }
            if (!self) co_return false;
            if (!created) {
                book(localId).unconfirmedLines = order.items;
                if (showFeedbackOnError)
                    report(QStringLiteral("Không tạo được đơn hàng trên hệ thống."), MessageKind::failure);
                co_return false;
            }
            book(localId).unconfirmedLines.reset();
            book(localId).knownOrderId = created->orderId;
            changeOrder(localId, [&](SaleOrder &o) {
                o.orderId = created->orderId;
                if (created->orderCode) o.orderCode = created->orderCode;
            });
        } else {
            SaleOrder sent = order;
            sent.orderId = orderId;
            const QJsonObject body = pendingOrderUpdateBody(sent, account);
            co_await repository->updateOrder(account.accountKey, account.locationId, *orderId, body);
            if (!self) co_return false;
        }
    } catch (...) {
        if (!self) co_return false;
        // Not saved: the revision stays unsaved, so a load of the table keeps these changes and
        // the next save sends them again.
        if (showFeedbackOnError)
            report(failureSentence(QStringLiteral("Không lưu được đơn hàng"), std::current_exception()),
                   MessageKind::failure);
        co_return false;
    }
    OrderBook &entry = book(localId);
    entry.savedRevision = std::max(entry.savedRevision, order.revision);
    if (m_container) m_container->invalidate(posPendingTablesProvider);
    co_return true;
}

QCoro::Task<std::optional<QString>> SaleOrderController::findOrderBeforeCreate(quint64 localId, SaleOrder order,
                                                                               OrderHome home) {
    QPointer<SaleOrderController> self(this);
    const std::shared_ptr<OrderRepository> repository = m_container->read(orderRepositoryProvider);
    const QSet<QString> skipped = co_await orderIdsNotFor(localId, home);
    if (!self) co_return std::nullopt;
    if (order.loadFailure && order.table) {
        // The table's order could not be loaded: a create could give the table a second order.
        // This look-up is the load; what it finds is the table's order, which the lines join.
        const std::optional<QJsonObject> tableOrder = co_await repository->getPendingOrderWithDetailsForTable(
            home.accountKey, home.locationId, order.table->tableId, skipped);
        if (!self) co_return std::nullopt;
        changeOrder(localId, [](SaleOrder &o) { o.loadFailure = nullptr; });
        if (!tableOrder) co_return std::nullopt;
        const QString id = posrow::text(*tableOrder, "order_id");
        if (id.isEmpty()) co_return std::nullopt;
        applyOrderDataFromServer(localId, *tableOrder, std::nullopt, id, home);
        const SaleOrder *now = state().findOrder(localId);
        co_return now ? now->orderId : std::nullopt;
    }
    const std::optional<QList<PosOrderItem>> sent = book(localId).unconfirmedLines;
    if (!sent) co_return std::nullopt;
    // A create whose answer was lost may have made the order: before creating it again, the order
    // holding exactly the lines that create sent is looked for (at the table, or among the orders
    // of no table for a walk-in order) and taken.
    QString tableId;
    if (order.table) tableId = order.table->tableId;
    std::function<bool(const QJsonObject &)> holdsSentLines = [lines = *sent](const QJsonObject &candidate) {
        return sameLinesAsSent(parsePosOrderItemsFromOrderDetails(candidate.value(QLatin1String("details"))), lines);
    };
    QCoro::Task<std::optional<QJsonObject>> search = repository->findPendingOrderWithDetails(
        home.accountKey, home.locationId, tableId, skipped, std::move(holdsSentLines));
    const std::optional<QJsonObject> made = co_await std::move(search);
    if (!self || !made || !adoptUnconfirmedCreate(localId, *made)) co_return std::nullopt;
    co_return posrow::text(*made, "order_id");
}

QCoro::Task<bool> SaleOrderController::deleteCurrentOrderFromServer() {
    const quint64 localId = state().current.localId;
    OrderBook &entry = book(localId);
    if (!state().current.orderId && entry.queue->idle()) co_return true;
    if (!homeFor(localId)) co_return false;
    QPointer<SaleOrderController> guard(this);
    QCoro::Task<bool> removal = entry.queue->enqueue(
        [guard, localId] { return guard ? guard->runDelete(localId) : nothingToDo(); });
    co_return co_await std::move(removal);
}

QCoro::Task<bool> SaleOrderController::runDelete(quint64 localId) {
    QPointer<SaleOrderController> self(this);
    const SaleOrder *order = state().findOrder(localId);
    const std::optional<QString> orderId = order && order->orderId ? order->orderId : book(localId).knownOrderId;
    if (!orderId) co_return true;
    const std::optional<OrderHome> home = homeFor(localId);
    if (!home || !m_container) co_return false;
    const std::shared_ptr<OrderRepository> repository = m_container->read(orderRepositoryProvider);
    try {
        co_await repository->deleteOrder(home->accountKey, home->locationId, *orderId);
    } catch (const AppException &) {
        if (self) report(QStringLiteral("Không thể xóa đơn hàng trên hệ thống."), MessageKind::failure);
        co_return false;
    }
    if (!self) co_return true;
    // The back office no longer has it: a later save of the order creates it anew.
    book(localId).knownOrderId.reset();
    changeOrder(localId, [&](SaleOrder &o) {
        if (o.orderId == orderId) {
            o.orderId.reset();
            o.orderCode.reset();
        }
    });
    co_return true;
}

} // namespace qev
