/*
 * Changes the lines and details of the current order and carries the result to the back office. An
 * edit goes through changeCurrentOrder first, so the screen and the table's draft have it before
 * any request; then the order is saved if lines remain, or its back-office copy is deleted if the
 * last one went, and clearAfterDeletion tidies up what is left. Cancelling works the other way
 * round, deleting first and resetting only on success. Since the current order can change during a
 * wait, the longer coroutines note its local id beforehand and check a QPointer to the controller
 * afterwards.
 */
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

// SaleOrderController's order lines: products added, quantities, removals, note, surcharge and
// customer, clearing and cancelling the order, and the edit of a line against the catalog.

namespace {

// Turns a bool task into a void one for startDetached. Only the result is dropped: an exception
// still passes through to whoever runs the task.
QCoro::Task<void> ignoreResult(QCoro::Task<bool> task) { co_await std::move(task); }

const QString kLineRemoved = QStringLiteral("Đã xóa món khỏi đơn hàng.");

} // namespace

// ---- order changes ----

QCoro::Task<void> SaleOrderController::handleProductAdded(PosOrderItem item) {
    // Checked before anything changes, so a refused product leaves no line and no new revision
    // behind.
    if (tableManagementEnabled() && !state().current.table) {
        report(QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm."), MessageKind::warning);
        Q_EMIT paneRequested(Pane::tables);
        co_return;
    }
    changeCurrentOrder([&](SaleOrder &order) { order.items.append(item.withDiscountClamped()); });
    co_await syncOrderWithServer(true);
}

QCoro::Task<void> SaleOrderController::setOrderNote(QString note) {
    // The note is kept with the order and its draft even when there are no lines; only the save is
    // skipped then, and the first save with lines can carry it.
    changeCurrentOrder([&](SaleOrder &order) { order.note = note.trimmed(); });
    if (!state().current.items.isEmpty()) co_await syncOrderWithServer(false);
}

// Sends nothing itself. Amount and percent are limited separately: an amount of -5000 with 10
// percent is kept as 0 and 10.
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
    // Keeps index within 0..size-1 before `at` is called; a step of 0 would only cost a new
    // revision and a save.
    if (index < 0 || index >= items.size() || step == 0) co_return;
    const double next = items.at(index).quantity + step;
    // Quantity 1 with step -1 gives 0, below the minimum, so the line is removed through the
    // common path, silently because the second argument is false.
    if (next < OrderItemEditDialogState::kMinQuantity) {
        co_await removeOrderItemAt(index, false);
        co_return;
    }
    // Caps instead of refusing: 998 with a step of 5 gives 1003 and is stored as 999.
    const double quantity = std::min<double>(next, OrderItemEditDialogState::kMaxQuantity);
    changeCurrentOrder(
        [&](SaleOrder &order) { order.items[index] = copyOrderItemWithQuantity(order.items.at(index), quantity); });
    co_await syncOrderWithServer(false);
}

QCoro::Task<void> SaleOrderController::removeOrderItemAt(int index, bool showFeedback) {
    QPointer<SaleOrderController> self(this);
    if (index < 0 || index >= state().current.items.size()) co_return;
    changeCurrentOrder([&](SaleOrder &order) { order.items.removeAt(index); });
    // Noted before the deletion's wait, after which another table may be current;
    // clearAfterDeletion then finds the order by this id.
    const quint64 localId = state().current.localId;
    if (!state().current.items.isEmpty()) {
        co_await syncOrderWithServer(false);
    } else {
        const bool deleted = co_await deleteCurrentOrderFromServer();
        // When the deletion fails the order has no lines but keeps its back-office id and code, so
        // it stays tied to the copy that still exists there.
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
    // The lines go before the deletion is asked for, so a failed deletion leaves an empty order
    // here, unlike cancelCurrentOrder, which leaves the lines in place.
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
    // Reset by the id noted at the start, not as "the current order": if another table was chosen
    // during the deletion, only the cancelled order's draft goes and the order on screen stays.
    resetOrder(localId);
    // The deletion may have freed a table, so the set of tables with pending orders has to be read
    // again.
    if (m_container) m_container->invalidate(posPendingTablesProvider);
    Q_EMIT paneRequested(Pane::tables);
}

void SaleOrderController::clearOrderAfterPayment() { resetOrder(state().current.localId); }

void SaleOrderController::clearPaidOrder(quint64 localId, const QString &orderId) {
    // Whatever table is current now: the paid order goes from wherever it is, and so does any
    // other copy of it (a table's draft that was loaded with the same back-office order).
    SaleOrderState next = state();
    // Either id is enough. If local order 5 was paid as "A17", a draft with local id 8 and order
    // id "A17" goes too. An order never saved has no order id, and an empty optional does not
    // equal any string, so it can match by local id only.
    const auto isPaid = [&](const SaleOrder &order) { return order.localId == localId || order.orderId == orderId; };
    for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end();)
        it = isPaid(it.value()) ? next.tableDrafts.erase(it) : std::next(it);
    if (isPaid(next.current)) next.current = freshOrderAt(next.current);
    changeState(std::move(next));
}

// Carries over only the area and table. The new local id gives the order its own book, and with it
// its own queue and home, separate from those of the order it replaces.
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
        // The draft is removed by table id, since the current order already has its new local id
        // and the old one no longer finds it.
        if (next.current.table) next.tableDrafts.remove(next.current.table->tableId);
    } else {
        for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end();)
            it = it.value().localId == localId ? next.tableDrafts.erase(it) : std::next(it);
    }
    changeState(std::move(next));
}

// Unlike resetOrder this keeps the local id, so a current order goes on with the same book and
// write queue.
void SaleOrderController::clearAfterDeletion(quint64 localId, bool keepNoteAndSurcharge) {
    SaleOrderState next = state();
    // A line added while the deletion ran belongs to an order the cashier is building again: it
    // keeps what it has.
    const auto clear = [&](SaleOrder &order) {
        // False tells the callers below to keep the draft too, so an order with lines again loses
        // neither its data nor its place at the table.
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
        // `clear` has to come first in the condition: it does the clearing, and an order without a
        // table needs that as well.
        if (clear(next.current) && next.current.table) next.tableDrafts.remove(next.current.table->tableId);
    } else {
        // The id is compared first so that `clear`, which changes what it is given, runs only on
        // drafts of the deleted order.
        for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end();)
            it = it.value().localId == localId && clear(it.value()) ? next.tableDrafts.erase(it) : std::next(it);
    }
    changeState(std::move(next));
    if (m_container) m_container->invalidate(posPendingTablesProvider);
}

QCoro::Task<bool> SaleOrderController::confirm(SaleConfirmation question) {
    // With nobody to ask, the answer is no, so the destructive step behind the question does not
    // run.
    if (!m_confirmer) co_return false;
    // The confirmer is copied so that the question outlives a controller that goes meanwhile.
    const Confirmer confirmer = m_confirmer;
    co_return co_await confirmer(std::move(question));
}

// ---- editing a line ----

QCoro::Task<std::optional<PosProduct>> SaleOrderController::resolveProductForOrderItem(PosOrderItem line) {
    // Nothing here means the simple line editor opens instead of the product configurator, so a
    // line without a product id can still be edited.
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
    // A copy, as it is compared after the waits with whatever line then sits at the index.
    const PosOrderItem line = state().current.items.at(index);
    const std::optional<PosProduct> product = co_await resolveProductForOrderItem(line);
    if (!self || !m_editor) co_return;
    const OrderItemEditor editor = m_editor;
    const std::optional<OrderItemEditResult> answer = co_await editor(line, product);
    // Closing the editor, or an answer with neither a deletion nor an item, leaves the order and
    // its revision untouched.
    if (!self || !answer || (!answer->deleted && !answer->item)) co_return;
    // A table load or another till's change may have replaced the lines while the editor was
    // open: the answer is about the line that was opened, not whatever sits at its index now.
    const SaleOrder &now = state().current;
    // The size is tested before `at`. With lines A and B and B open at index 1, removing A
    // meanwhile leaves one line, so index 1 is out of range and the answer is dropped. No wait
    // follows before the change below, so the index still fits there.
    if (now.localId != localId || index >= now.items.size() || now.items.at(index) != line) {
        report(QStringLiteral("Đơn hàng đã thay đổi trong lúc sửa món. Vui lòng thử lại."), MessageKind::warning);
        co_return;
    }
    changeCurrentOrder([&](SaleOrder &order) {
        // A deletion wins if the answer also holds an item; otherwise the item is present, as the
        // check after the editor made sure.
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
        // True keeps the note and surcharge, where removeOrderItemAt clears them along with the
        // customer.
        if (self && deleted) clearAfterDeletion(localId, true);
    }
    if (self) report(answer->deleted ? kLineRemoved : QStringLiteral("Đã cập nhật món đã chọn."), MessageKind::plain);
}

} // namespace qev
