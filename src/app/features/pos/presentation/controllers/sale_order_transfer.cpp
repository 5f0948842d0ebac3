/*
 * Takes over an order handed on by another screen, and moves the current order to another table.
 * Both paths change a copy of the state and publish it with a single changeState, filing orders
 * under their tables through keepCurrentAsDraft. Other code can run during each co_await, so the
 * controller is watched by a QPointer and the state is read afresh afterwards. A move is shown
 * before it is saved; when the save fails, undoMove finds the order by its localId, which does not
 * change with the table.
 */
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

// SaleOrderController's transfers: the take-over of an order handed over by another screen, and
// the move of the order in hand to another table (with its undo when the back office refuses).

namespace {

const QString kHandOverFailed = QStringLiteral("Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n");
const QString kTableBusy = QStringLiteral("Bàn này đang có đơn hàng. Vui lòng chọn bàn khác.");
const QString kAlreadyPaid = QStringLiteral("Đơn hàng này đã được thanh toán.");
const QString kMoveUnchecked = QStringLiteral("Không chuyển được bàn vì chưa kiểm tra được bàn mới");

// The first record whose id is `id`; an empty id is not looked for.
template<typename R>
std::optional<R> firstWithId(const QList<R> &records, const QString &id, QString R::*idOf) {
    if (id.isEmpty()) return std::nullopt;
    // `idOf` is a pointer to member, so one search serves areas by areaId and tables by tableId.
    for (const R &record : records)
        if (record.*idOf == id) return record;
    return std::nullopt;
}

} // namespace

// ---- the hand-over ----

QCoro::Task<void> SaleOrderController::consumePendingOpenOrder() {
    QPointer<SaleOrderController> self(this);
    try {
        co_await takeOverHandedOrder();
    } catch (...) {
        // The exception can arrive after the controller is gone, hence the check before reporting.
        if (self) report(kHandOverFailed + saleFailureText(std::current_exception()), MessageKind::plain);
    }
}

// Everything that can be refused or fail to load comes before the state is touched, so an early
// return or an exception leaves the order in hand as it was. Exceptions go to
// consumePendingOpenOrder, which reports them.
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
    // Fixed before the first await: the paid check, the order request and the final apply all use
    // this one account and location, even if the session changes meanwhile.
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
    // An unknown or empty area id falls back to the first area. The table is then searched for in
    // that area only, so one belonging elsewhere is not found and is made up below.
    if (!area && !areas.isEmpty()) area = areas.first();
    if (!area) throw StateRefusal(QStringLiteral("Không có khu vực"));

    const FutureProvider<QList<PosTable>> areaTables = posTablesProvider(area->areaId);
    const QList<PosTable> tables = co_await m_container->future(areaTables);
    // The next request goes through the repository held above, so the container is not checked
    // again here.
    if (!self) co_return;
    std::optional<PosTable> table = firstWithId(tables, handOver->tableId, &PosTable::tableId);

    const std::optional<QJsonObject> order = co_await repository->getOrderWithDetails(home.accountKey, home.locationId,
                                                                                      handOver->orderId);
    if (!self) co_return;
    if (!order) throw StateRefusal(QStringLiteral("Không tải được chi tiết đơn hàng"));

    if (!table) {
        // The table is not among the area's tables: one is made from what the order and the
        // hand-over say.
        const QString handedName = handOver->tableName.value_or(QString());
        const QJsonValue orderTableId = order->value(QLatin1String("table_id"));
        // The order's own table_id wins over the hand-over's. If it reads " 12 " and neither side
        // has a table name, the table gets the id "12" and the name "Bàn 12".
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
            // Reached when the id trimmed to nothing although the hand-over's raw id is not empty;
            // that raw id is then used untrimmed.
            made.tableId = handOver->tableId;
            made.tableName = !handedName.isEmpty() ? handedName : QStringLiteral("Bàn ") + handOver->tableId;
        } else {
            // With no id on either side tableId stays empty, so keepCurrentAsDraft skips this
            // order and it is held only as the current one.
            made.tableName = !handedName.isEmpty() ? handedName : QStringLiteral("Không có bàn");
        }
        table = made;
    }
    const QString orderIdText = posrow::text(*order, "order_id");
    const QString orderId = orderIdText.isEmpty() ? handOver->orderId : orderIdText;

    // Copied only now, after the last await, so that changes made to the order in hand during the
    // loads are included.
    SaleOrderState next = state();
    // Must run before next.current is replaced, or the table being left would lose its latest
    // items.
    next.keepCurrentAsDraft();
    SaleOrder opened;
    opened.localId = newLocalId();
    opened.areaId = area->areaId;
    opened.areaName = area->areaName;
    opened.table = table;
    next.current = opened;
    changeState(std::move(next));
    Q_EMIT paneRequested(Pane::products);
    // The order is passed by local id; changeState has already put it in the state under that id.
    applyOrderDataFromServer(opened.localId, *order, handOver->orderCode, orderId, home);
}

// ---- moving to another table ----

std::optional<TableOrderDraft> SaleOrderController::draftOf(const PosTable &table) const {
    const auto it = state().tableDrafts.constFind(table.tableId);
    if (it == state().tableDrafts.constEnd()) return std::nullopt;
    // A copy, so the caller can hold it across the state change and the save that follow.
    return it.value();
}

// Arguments are taken by value because they are read after a suspension, when references into the
// caller could dangle.
QCoro::Task<void> SaleOrderController::transferOrderToTable(QString areaId, QString areaName, PosTable target) {
    QPointer<SaleOrderController> self(this);
    // A copy with two uses: it shows after the load whether the screen still has the same order,
    // and it gives undoMove the old table.
    const SaleOrder before = state().current;
    if (before.table && before.table->tableId == target.tableId) co_return;
    // The till's own tables are checked first, which spares a request when the answer is already
    // known here.
    if (state().localPendingTableIds().contains(target.tableId)) {
        report(kTableBusy, MessageKind::warning);
        co_return;
    }
    // Another till may have opened an order there since the tables were shown. A set that could
    // not be loaded is no free table: the move is refused, since carrying it out could put two
    // orders on the target.
    QSet<QString> busyOnServer;
    if (m_container) {
        // Dropped first, so that the await below loads the set anew instead of getting one read
        // earlier.
        m_container->invalidate(posPendingTablesProvider);
        std::exception_ptr failure;
        try {
            busyOnServer = co_await m_container->future(posPendingTablesProvider);
        } catch (...) {
            // Carried out of the handler so that the check that the controller still exists comes
            // before any report.
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure) {
            report(failureSentence(kMoveUnchecked, failure), MessageKind::failure);
            co_return;
        }
    }
    // The cashier moved on while the set loaded: this move no longer describes the screen.
    if (state().current.localId != before.localId || state().current.table != before.table) co_return;
    // The local tables are asked again, since a draft may have come into use while the set loaded.
    if (busyOnServer.contains(target.tableId) || state().localPendingTableIds().contains(target.tableId)) {
        report(kTableBusy, MessageKind::warning);
        co_return;
    }

    // A draft found here is not in use, or the check above would have refused the move; it may
    // hold just a customer, for instance. It is remembered so that undoMove can put it back.
    const std::optional<TableOrderDraft> replaced = draftOf(target);
    const quint64 localId = before.localId;
    SaleOrderState next = state();
    if (before.table) {
        const auto it = next.tableDrafts.constFind(before.table->tableId);
        // The old table's draft goes only if it is this very order; a draft with another localId
        // stays.
        if (it != next.tableDrafts.constEnd() && it.value().localId == localId)
            next.tableDrafts.remove(before.table->tableId);
    }
    next.current.areaId = areaId;
    next.current.areaName = areaName;
    next.current.table = target;
    // The move counts as a change: the order is now newer than the revision its last successful
    // save carried.
    next.current.revision = m_nextRevision++;
    // The target was just checked free: what the old table held on the back office stays there.
    next.current.loadFailure = nullptr;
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
    // The set loaded above predates the move, so the next reader has to load it again.
    if (m_container) m_container->invalidate(posPendingTablesProvider);
}

// Puts back only the area, the table and the load failure. Items, note and other edits made while
// the save ran are kept, and the revision is not lowered.
void SaleOrderController::undoMove(quint64 localId, const SaleOrder &before,
                                   const std::optional<TableOrderDraft> &replaced) {
    SaleOrderState next = state();
    const auto putBack = [&](SaleOrder &order) {
        order.areaId = before.areaId;
        order.areaName = before.areaName;
        order.table = before.table;
        order.loadFailure = before.loadFailure;
    };
    std::optional<SaleOrder> moved;
    for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end();) {
        if (it.value().localId == localId) {
            // Copied before the erase, which destroys the hash's own entry.
            moved = it.value();
            it = next.tableDrafts.erase(it);
        } else {
            ++it;
        }
    }
    // Comes after the loop because both drafts share the target's key. Say order 5 moved from T1
    // to T2, where a draft with only a customer lay: the loop removes order 5 from T2, this line
    // returns the customer's draft, and order 5 is filed under T1 below.
    if (replaced && replaced->table) next.tableDrafts.insert(replaced->table->tableId, *replaced);
    if (next.current.localId == localId) {
        putBack(next.current);
        next.keepCurrentAsDraft();
    } else if (moved) {
        // The cashier went to another table while the save ran, so the order is just a draft now.
        // It is filed under its old table and the current order is left alone.
        putBack(*moved);
        // The same conditions as in keepCurrentAsDraft, applied by hand because that method
        // handles the current order only.
        if (moved->table && !moved->table->tableId.isEmpty() && moved->keepsDraft())
            next.tableDrafts.insert(moved->table->tableId, *moved);
    }
    changeState(std::move(next));
}

} // namespace qev
