#include "features/pos/presentation/controllers/sale_order_controller.h"

#include "core/account/account_providers.h"
#include "core/account/account_session.h"
#include "core/account/pos_store_scope.h"
#include "core/account/system_parameter_codes.h"
#include "core/exceptions/app_exception.h"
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

namespace {

// The step of a controller that is gone: nothing to do.
QCoro::Task<bool> nothingToDo() { co_return false; }

QCoro::Task<void> ignoreResult(QCoro::Task<bool> task) { co_await std::move(task); }

const QString kHandOverFailed = QStringLiteral("Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n");
const QString kLineRemoved = QStringLiteral("Đã xóa món khỏi đơn hàng.");
const QString kTableBusy = QStringLiteral("Bàn này đang có đơn hàng. Vui lòng chọn bàn khác.");
const QString kAlreadyPaid = QStringLiteral("Đơn hàng này đã được thanh toán.");

// Non-empty text, or none.
std::optional<QString> nonEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The first record whose id is `id`; an empty id is not looked for.
template<typename R>
std::optional<R> firstWithId(const QList<R> &records, const QString &id, QString R::*idOf) {
    if (id.isEmpty()) return std::nullopt;
    for (const R &record : records)
        if (record.*idOf == id) return record;
    return std::nullopt;
}

} // namespace

QString saleFailureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const StateError &e) {
        return QStringLiteral("Bad state: ") + e.message();
    } catch (...) {
        return failureText(std::current_exception());
    }
}

SaleOrderController::SaleOrderController(ProviderContainer &container, std::shared_ptr<const Clock> clock,
                                         QObject *parent)
    : Notifier<SaleOrderState>(initialState(), parent), m_container(&container),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    // Until the back office is asked, the percent is the one stored with the session.
    if (const std::optional<AccountSession> session = currentSession())
        m_sellVatPercent = sellparam::vatPercent(session->config().systemParameters);
}

SaleOrderState SaleOrderController::initialState() {
    SaleOrderState initial;
    initial.current.localId = kFirstLocalId;
    return initial;
}

SaleOrderController::~SaleOrderController() = default;

SaleOrderController::OrderBook &SaleOrderController::book(quint64 localId) {
    OrderBook &entry = m_books[localId];
    if (!entry.queue) entry.queue = std::make_shared<OrderWriteQueue>();
    return entry;
}

void SaleOrderController::changeState(SaleOrderState next) {
    // Forget orders that are gone and have nothing queued. A step that still runs keeps its
    // order's book until it ends.
    for (auto it = m_books.begin(); it != m_books.end();) {
        if (!next.holds(it->first) && it->second.queue->idle()) {
            it = m_books.erase(it);
        } else {
            ++it;
        }
    }
    setState(std::move(next));
}

void SaleOrderController::changeOrder(quint64 localId, const std::function<void(SaleOrder &)> &change) {
    SaleOrderState next = state();
    if (next.current.localId == localId) {
        change(next.current);
        next.keepCurrentAsDraft();
    } else {
        for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end(); ++it)
            if (it.value().localId == localId) change(it.value());
    }
    changeState(std::move(next));
}

void SaleOrderController::changeCurrentOrder(const std::function<void(SaleOrder &)> &change) {
    const quint64 revision = m_nextRevision++;
    changeOrder(state().current.localId, [&](SaleOrder &order) {
        change(order);
        order.revision = revision;
    });
}

std::optional<AccountSession> SaleOrderController::currentSession() const {
    if (!m_container) return std::nullopt;
    return m_container->read(sessionManagerProvider)->currentSession();
}

bool SaleOrderController::tableManagementEnabled() const {
    return m_container ? readTableManagementEnabled(*m_container) : true;
}

std::optional<SaleOrderController::OrderHome> SaleOrderController::homeFor(quint64 localId) const {
    if (const auto it = m_books.find(localId); it != m_books.end() && it->second.home) return it->second.home;
    const std::optional<AccountSession> session = currentSession();
    if (!session || !session->config().locationId || session->config().accountKey.isEmpty()) return std::nullopt;
    return OrderHome{session->config().accountKey, *session->config().locationId};
}

void SaleOrderController::pageShown() {
    if (m_pageShown || !m_container) return;
    m_pageShown = true;
    syncPosStoreScope(*m_container);
    startDetached(consumePendingOpenOrder(), QStringLiteral("Opening a handed-over order"));
    startDetached(refreshSellVatPercent(), QStringLiteral("Refreshing the VAT percent"));
}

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

    // The load queues with the order's writes: a save asked for from now on waits for it, and it
    // waits for a save already in flight, so it never sees a create without knowing its answer.
    const quint64 localId = chosen.localId;
    OrderBook &entry = book(localId);
    const quint64 generation = ++entry.loadGeneration;
    QPointer<SaleOrderController> guard(this);
    QCoro::Task<bool> load = entry.queue->enqueue([guard, localId, generation, tableId = table.tableId] {
        return guard ? guard->runLoad(localId, generation, tableId) : nothingToDo();
    });
    co_await std::move(load);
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
    try {
        order = co_await repository->getPendingOrderWithDetailsForTable(home.accountKey, home.locationId, tableId,
                                                                        paid);
    } catch (const AppException &) {
        co_return false;
    }
    if (!self) co_return false;
    // A later load of the same order follows and will apply its own answer.
    if (book(localId).loadGeneration != generation) co_return false;
    if (!order) co_return false;
    const QString orderId = posrow::text(*order, "order_id");
    if (orderId.isEmpty()) co_return false;

    const SaleOrder *target = state().findOrder(localId);
    // The order has moved to another table, or is gone.
    if (!target || !target->table || target->table->tableId != tableId) co_return false;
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
    if (const SaleOrder *applied = state().findOrder(localId)) {
        after.knownOrderId = applied->orderId;
        if (inSync) after.savedRevision = std::max(after.savedRevision, applied->revision);
    }
}

// ---- the hand-over ----

QCoro::Task<void> SaleOrderController::consumePendingOpenOrder() {
    QPointer<SaleOrderController> self(this);
    try {
        co_await takeOverHandedOrder();
    } catch (...) {
        if (self) report(kHandOverFailed + saleFailureText(std::current_exception()), MessageKind::plain);
    }
}

QCoro::Task<void> SaleOrderController::takeOverHandedOrder() {
    QPointer<SaleOrderController> self(this);
    if (!m_container) co_return;
    ProviderContainer &container = *m_container;
    const auto handOvers = container.read(pendingOpenOrderProvider);
    const std::optional<PendingOpenOrder> handOver = handOvers->state();
    if (!handOver) co_return;
    // Taken over at most once, whatever follows.
    handOvers->clear();
    const std::optional<AccountSession> session = currentSession();
    if (!session || !session->config().locationId) co_return;
    const OrderHome home{session->config().accountKey, *session->config().locationId};
    const std::shared_ptr<OrderRepository> repository = container.read(orderRepositoryProvider);

    const QSet<QString> paid = co_await paidOrderIds(container, home.accountKey, home.locationId);
    if (!self || !m_container) co_return;
    if (paid.contains(handOver->orderId)) {
        report(kAlreadyPaid, MessageKind::plain);
        co_return;
    }

    const QList<PosArea> areas = co_await m_container->future(posAreasProvider);
    if (!self || !m_container) co_return;
    std::optional<PosArea> area = firstWithId(areas, handOver->areaId, &PosArea::areaId);
    if (!area && !areas.isEmpty()) area = areas.first();
    if (!area) throw StateError(QStringLiteral("Không có khu vực"));

    const FutureProvider<QList<PosTable>> areaTables = posTablesProvider(area->areaId);
    const QList<PosTable> tables = co_await m_container->future(areaTables);
    if (!self) co_return;
    std::optional<PosTable> table = firstWithId(tables, handOver->tableId, &PosTable::tableId);

    const std::optional<QJsonObject> order = co_await repository->getOrderWithDetails(home.accountKey, home.locationId,
                                                                                      handOver->orderId);
    if (!self) co_return;
    if (!order) throw StateError(QStringLiteral("Không tải được chi tiết đơn hàng"));

    if (!table) {
        // The table is not among the area's tables: one is made from what the order and the
        // hand-over say.
        const QString handedName = handOver->tableName.value_or(QString());
        const QJsonValue orderTableId = order->value(QLatin1String("table_id"));
        const QString id = posrow::isPresent(orderTableId) ? posrow::text(orderTableId).trimmed()
                                                           : handOver->tableId.trimmed();
        PosTable made;
        if (!id.isEmpty()) {
            const QString orderName = posrow::text(*order, "table_name").trimmed();
            made.tableId = id;
            made.tableName = !orderName.isEmpty()    ? orderName
                             : !handedName.isEmpty() ? handedName
                                                     : QStringLiteral("Bàn ") + id;
        } else if (!handOver->tableId.isEmpty()) {
            made.tableId = handOver->tableId;
            made.tableName = !handedName.isEmpty() ? handedName : QStringLiteral("Bàn ") + handOver->tableId;
        } else {
            made.tableName = !handedName.isEmpty() ? handedName : QStringLiteral("Không có bàn");
        }
        table = made;
    }
    const QString orderIdText = posrow::text(*order, "order_id");
    const QString orderId = orderIdText.isEmpty() ? handOver->orderId : orderIdText;

    SaleOrderState next = state();
    next.keepCurrentAsDraft();
    SaleOrder opened;
    opened.localId = newLocalId();
    opened.areaId = area->areaId;
    opened.areaName = area->areaName;
    opened.table = table;
    next.current = opened;
    changeState(std::move(next));
    Q_EMIT paneRequested(Pane::products);
    applyOrderDataFromServer(opened.localId, *order, handOver->orderCode, orderId, home);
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
    const SaleOrder order = *found;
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
    try {
        if (!order.orderId) {
            const QJsonObject body = pendingOrderCreateBody(order, account, m_clock->now().date());
            const std::optional<CreateOrderResult> created = co_await repository->createOrder(account.accountKey, body);
            if (!self) co_return false;
            if (!created) {
                if (showFeedbackOnError)
                    report(QStringLiteral("Không tạo được đơn hàng trên hệ thống."), MessageKind::failure);
                co_return false;
            }
            book(localId).knownOrderId = created->orderId;
            changeOrder(localId, [&](SaleOrder &o) {
                o.orderId = created->orderId;
                if (created->orderCode) o.orderCode = created->orderCode;
            });
        } else {
            const QJsonObject body = pendingOrderUpdateBody(order, account);
            co_await repository->updateOrder(account.accountKey, account.locationId, *order.orderId, body);
            if (!self) co_return false;
        }
    } catch (const AppException &e) {
        if (!self) co_return false;
        if (showFeedbackOnError) {
            const QString message = e.message().trimmed().isEmpty()
                                        ? QStringLiteral("Không lưu được đơn hàng lên hệ thống.")
                                        : e.message();
            report(message, MessageKind::failure);
        }
        co_return false;
    } catch (...) {
        if (!self) co_return false;
        if (showFeedbackOnError)
            report(QStringLiteral("Không lưu được đơn hàng: ") + saleFailureText(std::current_exception()),
                   MessageKind::failure);
        co_return false;
    }
    OrderBook &entry = book(localId);
    entry.savedRevision = std::max(entry.savedRevision, order.revision);
    if (m_container) m_container->invalidate(posPendingTablesProvider);
    co_return true;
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

// ---- order changes ----

QCoro::Task<void> SaleOrderController::handleProductAdded(PosOrderItem item) {
    if (tableManagementEnabled() && !state().current.table) {
        report(QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm."), MessageKind::warning);
        Q_EMIT paneRequested(Pane::tables);
        co_return;
    }
    changeCurrentOrder([&](SaleOrder &order) { order.items.append(item.withDiscountClamped()); });
    co_await syncOrderWithServer(true);
}

QCoro::Task<void> SaleOrderController::setOrderNote(QString note) {
    changeCurrentOrder([&](SaleOrder &order) { order.note = note.trimmed(); });
    if (!state().current.items.isEmpty()) co_await syncOrderWithServer(false);
}

void SaleOrderController::applyOrderSurcharge(Money amount, double percent) {
    changeCurrentOrder([&](SaleOrder &order) {
        order.surchargeAmount = amount < 0 ? Money() : amount;
        order.surchargePercent = percent < 0 ? 0 : percent;
    });
}

void SaleOrderController::setCustomer(std::optional<PosCustomer> customer) {
    changeCurrentOrder([&](SaleOrder &order) { order.customer = customer; });
    if (!state().current.items.isEmpty())
        startDetached(ignoreResult(syncOrderWithServer(false)), QStringLiteral("Saving the order's customer"));
}

// ---- lines ----

QCoro::Task<void> SaleOrderController::changeOrderItemQuantity(int index, int step) {
    const QList<PosOrderItem> &items = state().current.items;
    if (index < 0 || index >= items.size() || step == 0) co_return;
    const double next = items.at(index).quantity + step;
    if (next < OrderItemEditDialogState::kMinQuantity) {
        co_await removeOrderItemAt(index, false);
        co_return;
    }
    const double quantity = std::min<double>(next, OrderItemEditDialogState::kMaxQuantity);
    changeCurrentOrder(
        [&](SaleOrder &order) { order.items[index] = copyOrderItemWithQuantity(order.items.at(index), quantity); });
    co_await syncOrderWithServer(false);
}

QCoro::Task<void> SaleOrderController::removeOrderItemAt(int index, bool showFeedback) {
    QPointer<SaleOrderController> self(this);
    if (index < 0 || index >= state().current.items.size()) co_return;
    changeCurrentOrder([&](SaleOrder &order) { order.items.removeAt(index); });
    const quint64 localId = state().current.localId;
    if (!state().current.items.isEmpty()) {
        co_await syncOrderWithServer(false);
    } else {
        const bool deleted = co_await deleteCurrentOrderFromServer();
        if (self && deleted) clearAfterDeletion(localId, false);
    }
    if (self && showFeedback) report(kLineRemoved, MessageKind::plain);
}

QCoro::Task<void> SaleOrderController::clearAllOrderItems() {
    QPointer<SaleOrderController> self(this);
    if (state().current.items.isEmpty()) co_return;
    const quint64 localId = state().current.localId;
    const bool yes = co_await confirm(SaleConfirmation{
        QStringLiteral("Xóa tất cả món"), QStringLiteral("Bạn có chắc muốn xóa toàn bộ món trong đơn hàng hiện tại?"),
        QStringLiteral("Hủy"), QStringLiteral("Xóa tất cả"), false});
    // The question was about the order on screen when it was asked.
    if (!self || !yes || state().current.localId != localId) co_return;
    changeCurrentOrder([](SaleOrder &order) { order.items.clear(); });
    const bool deleted = co_await deleteCurrentOrderFromServer();
    if (self && deleted) clearAfterDeletion(localId, false);
}

QCoro::Task<void> SaleOrderController::cancelCurrentOrder() {
    QPointer<SaleOrderController> self(this);
    const quint64 localId = state().current.localId;
    const bool yes = co_await confirm(
        SaleConfirmation{QStringLiteral("Hủy đơn hàng"),
                         QStringLiteral("Bạn có chắc muốn hủy đơn hàng hiện tại? Các món chưa thanh toán sẽ bị xóa."),
                         QStringLiteral("Không"), QStringLiteral("Hủy đơn"), true});
    if (!self || !yes || state().current.localId != localId) co_return;
    const bool deleted = co_await deleteCurrentOrderFromServer();
    if (!self || !deleted) co_return;
    resetOrder(localId);
    if (m_container) m_container->invalidate(posPendingTablesProvider);
    Q_EMIT paneRequested(Pane::tables);
}

void SaleOrderController::clearOrderAfterPayment() { resetOrder(state().current.localId); }

void SaleOrderController::clearPaidOrder(quint64 localId, const QString &orderId) {
    // Whatever table is current now: the paid order goes from wherever it is, and so does any
    // other copy of it (a table's draft that was loaded with the same back-office order).
    SaleOrderState next = state();
    const auto isPaid = [&](const SaleOrder &order) { return order.localId == localId || order.orderId == orderId; };
    for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end();)
        it = isPaid(it.value()) ? next.tableDrafts.erase(it) : std::next(it);
    if (isPaid(next.current)) next.current = freshOrderAt(next.current);
    changeState(std::move(next));
}

SaleOrder SaleOrderController::freshOrderAt(const SaleOrder &order) {
    SaleOrder fresh;
    fresh.localId = newLocalId();
    fresh.areaId = order.areaId;
    fresh.areaName = order.areaName;
    fresh.table = order.table;
    return fresh;
}

void SaleOrderController::resetOrder(quint64 localId) {
    SaleOrderState next = state();
    if (next.current.localId == localId) {
        // A new order on the same table: writes still queued for the old one cannot reach it.
        next.current = freshOrderAt(next.current);
        if (next.current.table) next.tableDrafts.remove(next.current.table->tableId);
    } else {
        for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end();)
            it = it.value().localId == localId ? next.tableDrafts.erase(it) : std::next(it);
    }
    changeState(std::move(next));
}

void SaleOrderController::clearAfterDeletion(quint64 localId, bool keepNoteAndSurcharge) {
    SaleOrderState next = state();
    // A line added while the deletion ran belongs to an order the cashier is building again: it
    // keeps what it has.
    const auto clear = [&](SaleOrder &order) {
        if (!order.items.isEmpty()) return false;
        order.orderId.reset();
        order.orderCode.reset();
        order.customer.reset();
        if (!keepNoteAndSurcharge) {
            order.note.clear();
            order.surchargeAmount = 0;
            order.surchargePercent = 0;
        }
        return true;
    };
    if (next.current.localId == localId) {
        if (clear(next.current) && next.current.table) next.tableDrafts.remove(next.current.table->tableId);
    } else {
        for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end();)
            it = it.value().localId == localId && clear(it.value()) ? next.tableDrafts.erase(it) : std::next(it);
    }
    changeState(std::move(next));
    if (m_container) m_container->invalidate(posPendingTablesProvider);
}

QCoro::Task<bool> SaleOrderController::confirm(SaleConfirmation question) {
    if (!m_confirmer) co_return false;
    // The confirmer is copied so that the question outlives a controller that goes meanwhile.
    const Confirmer confirmer = m_confirmer;
    co_return co_await confirmer(std::move(question));
}

// ---- moving to another table ----

std::optional<TableOrderDraft> SaleOrderController::draftOf(const PosTable &table) const {
    const auto it = state().tableDrafts.constFind(table.tableId);
    if (it == state().tableDrafts.constEnd()) return std::nullopt;
    return it.value();
}

QCoro::Task<void> SaleOrderController::transferOrderToTable(QString areaId, QString areaName, PosTable target) {
    QPointer<SaleOrderController> self(this);
    const SaleOrder before = state().current;
    if (before.table && before.table->tableId == target.tableId) co_return;
    if (state().localPendingTableIds().contains(target.tableId)) {
        report(kTableBusy, MessageKind::warning);
        co_return;
    }
    // Another till may have opened an order there since the tables were shown. A set that could
    // not be loaded reads as empty: the move's own save then meets the same failure and is undone.
    QSet<QString> busyOnServer;
    if (m_container) {
        m_container->invalidate(posPendingTablesProvider);
        try {
            busyOnServer = co_await m_container->future(posPendingTablesProvider);
        } catch (...) {}
        if (!self) co_return;
    }
    // The cashier moved on while the set loaded: this move no longer describes the screen.
    if (state().current.localId != before.localId || state().current.table != before.table) co_return;
    if (busyOnServer.contains(target.tableId) || state().localPendingTableIds().contains(target.tableId)) {
        report(kTableBusy, MessageKind::warning);
        co_return;
    }

    const std::optional<TableOrderDraft> replaced = draftOf(target);
    const quint64 localId = before.localId;
    SaleOrderState next = state();
    if (before.table) {
        const auto it = next.tableDrafts.constFind(before.table->tableId);
        if (it != next.tableDrafts.constEnd() && it.value().localId == localId)
            next.tableDrafts.remove(before.table->tableId);
    }
    next.current.areaId = areaId;
    next.current.areaName = areaName;
    next.current.table = target;
    next.current.revision = m_nextRevision++;
    // Under the target table now; a draft the target had is replaced.
    next.keepCurrentAsDraft();
    changeState(std::move(next));

    if (!before.items.isEmpty()) {
        const bool saved = co_await syncOrderWithServer(true);
        if (!self) co_return;
        if (!saved) {
            // The back office still has the order at its table: so does the till.
            undoMove(localId, before, replaced);
            co_return;
        }
    }
    if (m_container) m_container->invalidate(posPendingTablesProvider);
}

void SaleOrderController::undoMove(quint64 localId, const SaleOrder &before,
                                   const std::optional<TableOrderDraft> &replaced) {
    SaleOrderState next = state();
    const auto putBack = [&](SaleOrder &order) {
        order.areaId = before.areaId;
        order.areaName = before.areaName;
        order.table = before.table;
    };
    std::optional<SaleOrder> moved;
    for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end();) {
        if (it.value().localId == localId) {
            moved = it.value();
            it = next.tableDrafts.erase(it);
        } else {
            ++it;
        }
    }
    if (replaced && replaced->table) next.tableDrafts.insert(replaced->table->tableId, *replaced);
    if (next.current.localId == localId) {
        putBack(next.current);
        next.keepCurrentAsDraft();
    } else if (moved) {
        putBack(*moved);
        if (moved->table && !moved->table->tableId.isEmpty() && moved->keepsDraft())
            next.tableDrafts.insert(moved->table->tableId, *moved);
    }
    changeState(std::move(next));
}

// ---- editing a line ----

QCoro::Task<std::optional<PosProduct>> SaleOrderController::resolveProductForOrderItem(PosOrderItem line) {
    if (line.productId.isEmpty() || !m_container) co_return std::nullopt;
    QList<PosProduct> products;
    try {
        products = co_await m_container->future(posProductsProvider);
    } catch (...) {
        // Without the catalog the line editor serves.
        co_return std::nullopt;
    }
    for (const PosProduct &product : products)
        if (product.productId == line.productId) co_return product;
    co_return std::nullopt;
}

QCoro::Task<void> SaleOrderController::editOrderItemAt(int index) {
    QPointer<SaleOrderController> self(this);
    if (index < 0 || index >= state().current.items.size()) co_return;
    const quint64 localId = state().current.localId;
    const PosOrderItem line = state().current.items.at(index);
    const std::optional<PosProduct> product = co_await resolveProductForOrderItem(line);
    if (!self || !m_editor) co_return;
    const OrderItemEditor editor = m_editor;
    const std::optional<OrderItemEditResult> answer = co_await editor(line, product);
    if (!self || !answer || (!answer->deleted && !answer->item)) co_return;
    // A table load or another till's change may have replaced the lines while the editor was
    // open: the answer is about the line that was opened, not whatever sits at its index now.
    const SaleOrder &now = state().current;
    if (now.localId != localId || index >= now.items.size() || now.items.at(index) != line) {
        report(QStringLiteral("Đơn hàng đã thay đổi trong lúc sửa món. Vui lòng thử lại."), MessageKind::warning);
        co_return;
    }
    changeCurrentOrder([&](SaleOrder &order) {
        if (answer->deleted) {
            order.items.removeAt(index);
        } else {
            order.items[index] = answer->item->withDiscountClamped();
        }
    });
    if (!state().current.items.isEmpty()) {
        co_await syncOrderWithServer(false);
    } else {
        const bool deleted = co_await deleteCurrentOrderFromServer();
        if (self && deleted) clearAfterDeletion(localId, true);
    }
    if (self) report(answer->deleted ? kLineRemoved : QStringLiteral("Đã cập nhật món đã chọn."), MessageKind::plain);
}

// ---- VAT ----

void SaleOrderController::setSellVatPercent(double percent) {
    if (percent == m_sellVatPercent) return;
    m_sellVatPercent = percent;
    Q_EMIT sellVatPercentChanged(percent);
}

QCoro::Task<void> SaleOrderController::refreshSellVatPercent() {
    QPointer<SaleOrderController> self(this);
    const std::optional<AccountSession> session = currentSession();
    if (!session || session->config().accountKey.isEmpty() || !session->config().locationId || !m_container) co_return;
    const QString accountKey = session->config().accountKey;
    const qint64 locationId = *session->config().locationId;
    const QString key = accountKey + QLatin1Char('_') + QString::number(locationId);
    if (m_vatSessionKey == key) co_return;
    m_vatSessionKey = key;
    setSellVatPercent(sellparam::vatPercent(session->config().systemParameters));

    std::optional<QJsonObject> row;
    try {
        const auto source = m_container->read(initializationRemoteDataSourceProvider);
        row = co_await source->getConfigByParamName(accountKey, locationId, paramcode::sellVatValue);
    } catch (...) {
        // The stored percent stands.
        co_return;
    }
    // Another account or store was chosen meanwhile: its own refresh decides.
    if (!self || m_vatSessionKey != key || !row) co_return;
    setSellVatPercent(sellparam::parseVatPercent(row->value(QLatin1String("param_value"))));
}

OrderTotals SaleOrderController::currentTotals() const { return totalsOf(state().current); }

OrderTotals SaleOrderController::totalsOf(const SaleOrder &order) const {
    const std::optional<AccountSession> session = currentSession();
    const bool vatOn = session && sellparam::vatOption(session->config().systemParameters, false);
    return OrderTotals::of(order.items, order.surchargeAmount, order.surchargePercent, vatOn, m_sellVatPercent);
}

} // namespace qev
