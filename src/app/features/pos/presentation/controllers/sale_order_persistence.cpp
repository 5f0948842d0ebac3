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
#include "localization/localization_notifier.h"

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

// Two lines alike as the back office keeps them: the same product, name, price and quantity.
bool sameLine(const PosOrderItem &a, const PosOrderItem &b) {
    return a.productId == b.productId && a.productName == b.productName && a.unitPrice == b.unitPrice &&
           a.quantity == b.quantity;
}

// The back office's lines less those a lost create sent (each once): what remains is someone
// else's.
QList<PosOrderItem> withoutSent(QList<PosOrderItem> stored, const QList<PosOrderItem> &sent) {
    for (const PosOrderItem &line : sent) {
        const auto it = std::find_if(stored.begin(), stored.end(),
                                     [&](const PosOrderItem &s) { return sameLine(s, line); });
        if (it != stored.end()) stored.erase(it);
    }
    return stored;
}

const QString kSaveFailed = QStringLiteral("Không lưu được đơn hàng");
const QString kNotDeleted = QStringLiteral("Không thể xóa đơn hàng trên hệ thống.");

} // namespace

// ---- drafts and table choice ----

void SaleOrderController::persistCurrentTableDraft() {
    SaleOrderState next = state();
    next.keepCurrentAsDraft();
    changeState(std::move(next));
}

QCoro::Task<void> SaleOrderController::handleTableSelected(QString areaId, QString areaName, PosTable table) {
    QPointer<SaleOrderController> self(this);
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

    const bool wasUnloaded = static_cast<bool>(chosen.loadFailure);
    co_await queueLoad(chosen.localId, table.tableId);
    if (self) co_await sendLinesKeptWhileUnloaded(chosen.localId, wasUnloaded);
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
    if (self) co_await sendLinesKeptWhileUnloaded(localId, true);
}

QCoro::Task<void> SaleOrderController::sendLinesKeptWhileUnloaded(quint64 localId, bool wasUnloaded) {
    if (!wasUnloaded) co_return;
    // Lines added while the order was not loaded now belong to the table's order: they are sent,
    // and a failure is said as any save's.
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
        target = state().findOrder(localId);
        if (!target) co_return false;
    }
    // What a create of this order lost at this table sent: the table's order holds it when that
    // create made it.
    const bool lostHere = target->mayBeHeldAtATable() && target->lostCreate->table->tableId == tableId;
    const QList<PosOrderItem> sent = lostHere ? target->lostCreate->sentLines : QList<PosOrderItem>();
    const QString orderId = order ? posrow::text(*order, "order_id") : QString();
    if (orderId.isEmpty()) {
        // No order at the table: a create lost there made none.
        if (lostHere) changeOrder(localId, [](SaleOrder &o) { o.lostCreate.reset(); });
        co_return false;
    }

    target = state().findOrder(localId);
    if (!target) co_return false;
    // The cashier has left the table: its draft is left as it is, unless it holds lines that were
    // never sent under any id; those join the table's back-office order, so that the save queued
    // behind this load updates that order instead of creating a second one for the table.
    const bool isCurrent = state().current.localId == localId;
    if (!isCurrent && (target->orderId || target->items.isEmpty())) co_return false;
    const QString code = posrow::text(*order, "order_code");
    if (lostHere) changeOrder(localId, [](SaleOrder &o) { o.lostCreate.reset(); });
    applyOrderDataFromServer(localId, *order, nonEmpty(code), orderId, home, sent);
    co_return true;
}

void SaleOrderController::applyOrderDataFromServer(quint64 localId, const QJsonObject &order,
                                                   std::optional<QString> orderCode, const QString &orderId,
                                                   const OrderHome &home, const QList<PosOrderItem> &sentLines) {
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
            // the cashier set meanwhile wins. Lines a lost create sent are both there and here.
            local.items = withoutSent(lines, sentLines) + local.items;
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
    if (const SaleOrder *applied = state().findOrder(localId)) {
        after.knownOrderId = applied->orderId;
        if (inSync) after.savedRevision = std::max(after.savedRevision, applied->revision);
    }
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
        if (!orderId && (order.loadFailure || order.mayBeHeldAtATable())) {
            orderId = co_await settleBeforeCreate(localId, order, *home);
            if (!self) co_return false;
            // Taken over: the back office's lines and these are sent to it together.
            if (const SaleOrder *now = state().findOrder(localId); now && orderId) order = *now;
        }
        if (!orderId) {
            const QJsonObject body = pendingOrderCreateBody(order, account, m_clock->now().date());
            std::optional<CreateOrderResult> created;
            std::exception_ptr lost;
            try {
                created = co_await repository->createOrder(account.accountKey, body);
            } catch (...) {
                lost = std::current_exception();
            }
            if (!self) co_return false;
            if (!created) {
                noteLostCreate(localId, order, lost, showFeedbackOnError);
                co_return false;
            }
            book(localId).knownOrderId = created->orderId;
            changeOrder(localId, [&](SaleOrder &o) {
                o.orderId = created->orderId;
                if (created->orderCode) o.orderCode = created->orderCode;
                o.lostCreate.reset();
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
        if (showFeedbackOnError) report(failureSentence(kSaveFailed, std::current_exception()), MessageKind::failure);
        co_return false;
    }
    OrderBook &entry = book(localId);
    entry.savedRevision = std::max(entry.savedRevision, order.revision);
    if (m_container) m_container->invalidate(posPendingTablesProvider);
    co_return true;
}

void SaleOrderController::noteLostCreate(quint64 localId, const SaleOrder &sent, std::exception_ptr failure,
                                         bool showFeedbackOnError) {
    SaleOrder::LostCreate lost;
    lost.table = sent.table;
    lost.failure = failure;
    // An answer without an order id said nothing of what was made either.
    lost.mayHaveLanded = !failure || writeMayHaveLanded(failure);
    if (lost.mayHaveLanded) lost.sentLines = sent.items;
    // A walk-in order's create that surely made nothing leaves nothing to settle (and an earlier
    // one that may have made an order stays told).
    if (lost.table || lost.mayHaveLanded) changeOrder(localId, [&](SaleOrder &o) { o.lostCreate = lost; });
    if (!lost.table && lost.mayHaveLanded) {
        // Never looked for: the cashier must know, feedback or not, that it may stand.
        report(mayStandText(failure), MessageKind::failure);
    } else if (showFeedbackOnError) {
        report(failure ? failureSentence(kSaveFailed, failure)
                       : QStringLiteral("Không tạo được đơn hàng trên hệ thống."),
               MessageKind::failure);
    }
}

QString SaleOrderController::mayStandText(std::exception_ptr failure) const {
    const bool vietnamese = !m_container ||
                            m_container->read(currentLocaleProvider)->languageCode() != QLatin1String("en");
    const QString reason = failure      ? failureReason(failure, vietnamese)
                           : vietnamese ? QStringLiteral("Máy chủ không trả về mã đơn hàng")
                                        : QStringLiteral("The server sent back no order id");
    if (vietnamese)
        return QStringLiteral("Chưa rõ đơn hàng vừa gửi đã được tạo trên hệ thống hay chưa (") + reason +
               QStringLiteral("): nếu đã tạo, đơn đó nằm trong danh sách đơn chưa thanh toán.");
    return QStringLiteral("It is not known whether the order just sent was created on the system (") + reason +
           QStringLiteral("): if it was, it is among the unpaid orders.");
}

QCoro::Task<std::optional<QString>> SaleOrderController::settleBeforeCreate(quint64 localId, SaleOrder order,
                                                                            OrderHome home) {
    QPointer<SaleOrderController> self(this);
    const std::shared_ptr<OrderRepository> repository = m_container->read(orderRepositoryProvider);
    // The table a lost create was sent for holds what it may have made, wherever the order is now;
    // then the order's own table, when its load failed. Either table's pending order is this
    // order's, as a load of the table takes it.
    QStringList tables;
    if (order.mayBeHeldAtATable()) tables << order.lostCreate->table->tableId;
    if (order.loadFailure && order.table && !tables.contains(order.table->tableId)) tables << order.table->tableId;
    const QSet<QString> skipped = co_await orderIdsNotFor(localId, home);
    if (!self) co_return std::nullopt;
    for (const QString &tableId : std::as_const(tables)) {
        const std::optional<QJsonObject> found = co_await repository->getPendingOrderWithDetailsForTable(
            home.accountKey, home.locationId, tableId, skipped);
        if (!self) co_return std::nullopt;
        const SaleOrder *now = state().findOrder(localId);
        if (!now) co_return std::nullopt;
        const bool lostHere = now->mayBeHeldAtATable() && now->lostCreate->table->tableId == tableId;
        const QList<PosOrderItem> sent = lostHere ? now->lostCreate->sentLines : QList<PosOrderItem>();
        // Known now: what the table holds for the order, if anything.
        changeOrder(localId, [&](SaleOrder &o) {
            if (lostHere) o.lostCreate.reset();
            if (o.table && o.table->tableId == tableId) o.loadFailure = nullptr;
        });
        const QString id = found ? posrow::text(*found, "order_id") : QString();
        if (id.isEmpty()) continue;
        applyOrderDataFromServer(localId, *found, std::nullopt, id, home, sent);
        const SaleOrder *taken = state().findOrder(localId);
        co_return taken ? taken->orderId : std::nullopt;
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SaleOrderController::deleteCurrentOrderFromServer() {
    const SaleOrder &current = state().current;
    const quint64 localId = current.localId;
    OrderBook &entry = book(localId);
    if (!current.orderId && !current.lostCreate && entry.queue->idle()) co_return true;
    if (!homeFor(localId)) co_return false;
    QPointer<SaleOrderController> guard(this);
    QCoro::Task<bool> removal = entry.queue->enqueue(
        [guard, localId] { return guard ? guard->runDelete(localId) : nothingToDo(); });
    co_return co_await std::move(removal);
}

QCoro::Task<bool> SaleOrderController::runDelete(quint64 localId) {
    QPointer<SaleOrderController> self(this);
    const SaleOrder *order = state().findOrder(localId);
    std::optional<QString> orderId = order && order->orderId ? order->orderId : book(localId).knownOrderId;
    const std::optional<SaleOrder::LostCreate> lost = order ? order->lostCreate : std::nullopt;
    if (!orderId && !lost) co_return true;
    if (!orderId && !lost->table) {
        // A walk-in order is never looked for: what its lost create may have made stays among the
        // unpaid orders, and the cashier is told so.
        if (lost->mayHaveLanded) report(mayStandText(lost->failure), MessageKind::failure);
        changeOrder(localId, [](SaleOrder &o) { o.lostCreate.reset(); });
        co_return true;
    }
    const std::optional<OrderHome> home = homeFor(localId);
    if (!home || !m_container) co_return false;
    const std::shared_ptr<OrderRepository> repository = m_container->read(orderRepositoryProvider);
    try {
        if (!orderId) {
            // What a lost create may have made is the pending order of the table it was sent for.
            const QSet<QString> skipped = co_await orderIdsNotFor(localId, *home);
            if (!self) co_return false;
            const std::optional<QJsonObject> found = co_await repository->getPendingOrderWithDetailsForTable(
                home->accountKey, home->locationId, lost->table->tableId, skipped);
            if (!self) co_return false;
            if (found) orderId = nonEmpty(posrow::text(*found, "order_id"));
        }
        if (orderId) co_await repository->deleteOrder(home->accountKey, home->locationId, *orderId);
    } catch (const AppException &) {
        // The order stays on the till, to be deleted when the back office can be asked.
        if (self) report(kNotDeleted, MessageKind::failure);
        co_return false;
    }
    if (!self) co_return true;
    // The back office no longer has it: a later save of the order creates it anew.
    book(localId).knownOrderId.reset();
    changeOrder(localId, [&](SaleOrder &o) {
        o.lostCreate.reset();
        if (orderId && o.orderId == orderId) {
            o.orderId.reset();
            o.orderCode.reset();
        }
    });
    co_return true;
}

} // namespace qev
