#pragma once

#include "core/providers/notifier.h"
#include "features/pos/domain/models/order_totals.h"
#include "features/pos/domain/models/pos_product.h"
#include "features/pos/presentation/controllers/order_item_edit.h"
#include "features/pos/presentation/controllers/sale_order_state.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace qev {

class AccountSession;
class Clock;

// A yes/no question put to the cashier before a destructive step.
struct SaleConfirmation {
    QString title;
    QString text;
    QString cancelLabel;      // answers no, as does closing the dialog otherwise
    QString confirmLabel;     // answers yes
    bool destructive = false; // the confirm button is drawn in the theme's error colour

    bool operator==(const SaleConfirmation &) const = default;
};

// The back office's identity of the order about to be paid or printed; either may be missing
// (payment counts a missing id as a failure).
struct SavedOrderRef {
    std::optional<QString> orderCode;
    std::optional<QString> orderId;
    bool saved = false; // the save asked for reached the back office
};
class OrderWriteQueue;
class ProviderContainer;

// What the phone-width form shows, kept by the controller so that it survives a change of width
// class: the pane, the area and menu filters and the one search text of its tables, products and
// order lines.
struct MobileSaleView {
    int paneIndex = 0;
    std::optional<QString> areaFilterId;     // none: all areas
    std::optional<QString> categoryFilterId; // a favourite menu's id; none: all products
    QString searchText;                      // as typed

    bool operator==(const MobileSaleView &) const = default;
};

// The sale screen's order logic: the order being rung up, one draft per table, the choice of a
// table with the load of its pending order, the take-over of an order handed over by another
// screen, and the writes of every order to the back office as a pending sales order.
//
// Owned by the sale page (the route's adaptive wrapper), which keeps it while it swaps its
// desktop, tablet and mobile forms, so a form swap loses nothing. Its coroutines check after each
// wait that the controller still exists and touch nothing once it is gone.
//
// Back-office writes queue per order (OrderWriteQueue): at most one request of an order is in
// flight, changes made meanwhile go out as one follow-up save of the latest state, a create's
// answer goes into the order that sent it wherever that order now is, and a table's load runs
// before the saves asked for after it. Each order writes to the account and store it began in.
//
// An order is never taken on a guess. A create that failed at a table is settled by the pending
// order of the table it was sent for (SaleOrder::LostCreate), looked up before the order is created
// again or deleted; nothing in an order tells which till made it, so a walk-in order is never
// looked for, and the cashier is told when its lost create may stand among the unpaid orders.
//
// Code: the state, the session and the VAT in sale_order_controller.cpp; the order lines in
// sale_order_lines.cpp; drafts, table loads and back-office writes in sale_order_persistence.cpp;
// the hand-over and the move to another table in sale_order_transfer.cpp.
class SaleOrderController : public Notifier<SaleOrderState> {
    Q_OBJECT
public:
    // How the view shows a message: a 4-second snack bar replacing the one on screen, in the
    // default colour, red (a back-office failure) or orange (a missing precondition). An outcome
    // (a payment recorded) is in the default colour and is not replaced: what comes after it, a
    // printer's trouble say, waits until it has had its time.
    enum class MessageKind { plain, failure, warning, outcome };
    Q_ENUM(MessageKind)
    // What the view is asked to show: the tables, or the products of the chosen table.
    enum class Pane { tables, products };
    Q_ENUM(Pane)

    // Shows the question and answers the cashier's choice. Without one every question answers no.
    using Confirmer = std::function<QCoro::Task<bool>(SaleConfirmation)>;
    // Opens an editor on a line: the product configurator when `product` is given (the line's
    // product is in the catalog), else the simple line editor (OrderItemEditDialogState). Gives
    // nothing when the editor was closed without an answer.
    using OrderItemEditor = std::function<QCoro::Task<std::optional<OrderItemEditResult>>(
        PosOrderItem line, std::optional<PosProduct> product)>;

    // `container` must outlive the controller; `clock` gives the order date (the system clock
    // when none is given).
    explicit SaleOrderController(ProviderContainer &container, std::shared_ptr<const Clock> clock = nullptr,
                                 QObject *parent = nullptr);
    ~SaleOrderController() override;

    // The sale page is on screen. The first time only: reads the store in use again and takes
    // over an order handed over by another screen.
    void pageShown();

    // Makes the chosen table current with its draft (an empty order without one), asks for the
    // products and waits for the load of the table's pending order. A load that fails leaves the
    // local order's lines as they are and marks it not loaded (SaleOrder::loadFailure): its first
    // create then looks for the table's order again, and takes it when there is one. Once a load
    // succeeds, lines added while the table could not be loaded are sent.
    QCoro::Task<void> handleTableSelected(QString areaId, QString areaName, PosTable table);
    // "Thử lại" on a table whose order could not be loaded: loads it again (lines added meanwhile
    // join it), then saves those lines. Nothing when the current order's load has not failed.
    QCoro::Task<void> retryTableLoad();
    // Saves the current order as its table's draft (see SaleOrderState::keepCurrentAsDraft).
    void persistCurrentTableDraft();
    QSet<QString> localPendingTableIds() const { return state().localPendingTableIds(); }
    // The store's table-management switch, read now.
    bool tableManagementEnabled() const;

    // Takes over the order handed over through pendingOpenOrderProvider, clearing the hand-over
    // first. A failure is reported as "Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n"
    // followed by its text.
    QCoro::Task<void> consumePendingOpenOrder();

    void setConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }
    void setOrderItemEditor(OrderItemEditor editor) { m_editor = std::move(editor); }

    // Saves the current order to the back office (created the first time, updated afterwards).
    // Queued behind the order's load and the saves in flight; asked for while one waits, both are
    // served by the same save. True when that save reached the back office.
    QCoro::Task<bool> syncOrderWithServer(bool showFeedbackOnError = false);
    // For payment and printing: waits for the current order's table load and every earlier write,
    // then saves it once more with feedback when it has lines, and gives its code and id as the
    // back office knows them then (`saved` false when it has no lines or the save failed).
    QCoro::Task<SavedOrderRef> ensurePendingOrderSaved();
    // Deletes the current order's pending sales order, after the writes queued before (a create
    // in flight gives the id to delete). After a create that was lost at a table, the pending order
    // of the table it was sent for is the one deleted; a walk-in order's lost create is never
    // looked for, and the cashier is told that it may stand among the unpaid orders. True when
    // there was none, or it was deleted or gone already; false without a store, or when the back
    // office failed or could not be asked (reported in red), the order then staying here.
    QCoro::Task<bool> deleteCurrentOrderFromServer();

    // Order changes.
    // Appends a line (never merged with an equal one) and saves with feedback; with table
    // management and no table the line is refused and the tables are asked for.
    QCoro::Task<void> handleProductAdded(PosOrderItem item);
    // The note, trimmed; saved when the order has lines.
    QCoro::Task<void> setOrderNote(QString note);
    // Kept with the order (negative values count as 0) and sent with its next save.
    void applyOrderSurcharge(Money amount, double percent);
    // Saved, without waiting, when the order has lines.
    void setCustomer(std::optional<PosCustomer> customer);

    // Steps a line's quantity (the panels pass +1 or -1); within 1..999 with the line discount
    // following per unit, and saved without feedback. A line stepped to 0 or below is removed
    // without a message. An index outside the lines, or a step of 0, does nothing.
    QCoro::Task<void> changeOrderItemQuantity(int index, int step);
    // Removes a line. While lines remain the order is saved without feedback; the last line's
    // removal deletes the back office's order and then clears id, code, customer, note and
    // surcharge. Says "Đã xóa món khỏi đơn hàng." unless `showFeedback` is off.
    QCoro::Task<void> removeOrderItemAt(int index, bool showFeedback = true);
    // After the cashier confirms: every line goes and the back office's order is deleted, then
    // cleared as after the last line's removal. Nothing without lines.
    QCoro::Task<void> clearAllOrderItems();
    // After the cashier confirms: deletes the back office's order (nothing is sent for an order
    // never saved); once it is gone the order is reset and the tables are asked for. A failed
    // deletion leaves the order as it was.
    QCoro::Task<void> cancelCurrentOrder();
    // Moves the current order to another table. A table in use (here, or on the back office,
    // whose set is reloaded for the move) is refused in orange; one the back office could not be
    // asked about is refused in red with the failure's sentence. An order with lines is saved at
    // once with the new table; when that save fails the order goes back to its table.
    QCoro::Task<void> transferOrderToTable(QString areaId, QString areaName, PosTable target);
    // Edits the line at `index` through the editor; see OrderItemEditor. The answer replaces the
    // line in place (saved without feedback) or removes it (the last line's removal deletes the
    // back office's order and clears id, code and customer, keeping note and surcharge). An answer
    // for a line that was replaced meanwhile is dropped with an orange message.
    QCoro::Task<void> editOrderItemAt(int index);
    // The line's product in the loaded catalog, waiting for the catalog when it is not loaded;
    // nothing for a line without product id, a product not in the catalog, or a catalog that
    // cannot be loaded.
    QCoro::Task<std::optional<PosProduct>> resolveProductForOrderItem(PosOrderItem line);
    // After payment: the current order starts empty again on its table, and its draft goes.
    void clearOrderAfterPayment();
    // After the payment of the order with this local id and back-office id: every copy of it
    // goes, whatever table is current (a current one starts empty again on its table).
    void clearPaidOrder(quint64 localId, const QString &orderId);

    // The store's VAT percent in use: the stored parameter SP_SELL_VAT_VALUE, replaced by the back
    // office's value once that has been fetched for the account and store in use.
    double sellVatPercent() const { return m_sellVatPercent; }
    // For a new account or store (the first call included): takes the stored percent, then asks
    // the back office once. The answer wins; no answer or a failure keeps the value.
    QCoro::Task<void> refreshSellVatPercent();
    // The current order's totals with the store's VAT switch (off when unset) and percent.
    OrderTotals currentTotals() const;
    OrderTotals totalsOf(const SaleOrder &order) const;

    const MobileSaleView &mobileView() const { return m_mobileView; }
    void setMobileView(MobileSaleView view) {
        if (view == m_mobileView) return;
        m_mobileView = std::move(view);
        Q_EMIT mobileViewChanged();
    }

Q_SIGNALS:
    void mobileViewChanged();
    void messageReported(const QString &text, qev::SaleOrderController::MessageKind kind);
    void paneRequested(qev::SaleOrderController::Pane pane);
    void sellVatPercentChanged(double percent);

protected:
    // Changes the current order in one state change, marks it changed and saves it as its table's
    // draft.
    void changeCurrentOrder(const std::function<void(SaleOrder &)> &change);
    void report(const QString &text, MessageKind kind) { Q_EMIT messageReported(text, kind); }

private:
    // Where an order's writes go: the account and store it began in.
    struct OrderHome {
        QString accountKey;
        qint64 locationId = 0;
    };
    // What the controller knows of one order's back-office side.
    struct OrderBook {
        std::shared_ptr<OrderWriteQueue> queue;
        std::optional<OrderHome> home;
        quint64 savedRevision = 0;           // the latest revision the back office has
        quint64 loadGeneration = 0;          // the latest table load asked for this order
        std::optional<QString> knownOrderId; // also once the order is no longer held here
    };

    static constexpr quint64 kFirstLocalId = 1;
    static SaleOrderState initialState();
    OrderBook &book(quint64 localId);
    quint64 newLocalId() { return m_nextLocalId++; }
    void changeState(SaleOrderState next);
    // Applies `change` to the order with this local id wherever it is (current and its draft).
    void changeOrder(quint64 localId, const std::function<void(SaleOrder &)> &change);
    std::optional<OrderHome> homeFor(quint64 localId) const;
    std::optional<AccountSession> currentSession() const;

    QCoro::Task<bool> queueSave(quint64 localId, bool showFeedbackOnError);
    QCoro::Task<bool> runSave(quint64 localId, bool showFeedbackOnError);
    // Queues a load of the table's order for the order with this local id, after its writes.
    QCoro::Task<bool> queueLoad(quint64 localId, QString tableId);
    QCoro::Task<bool> runLoad(quint64 localId, quint64 generation, QString tableId);
    // Before a create at a table, when the table's order could not be loaded or a create failed:
    // the pending order of the table that create was sent for (else of the order's table), looked
    // up as a load takes it, is this order's; the order takes it over and its lines join it. Gives
    // its id, none when the table has none; fails when the back office cannot say.
    QCoro::Task<std::optional<QString>> settleBeforeCreate(quint64 localId, SaleOrder order, OrderHome home);
    // After a create that failed or named no order: keeps what the order must settle before it is
    // created again (SaleOrder::lostCreate) and tells the cashier.
    void noteLostCreate(quint64 localId, const SaleOrder &sent, std::exception_ptr failure, bool showFeedbackOnError);
    // The sentence telling the cashier that a walk-in order's create may have made an order that
    // stands among the unpaid orders, in the shop's language.
    QString mayStandText(std::exception_ptr failure) const;
    // After a load of the order's table succeeded: lines added while it could not be loaded, which
    // the back office has not seen yet, are sent (with feedback).
    QCoro::Task<void> sendLinesKeptWhileUnloaded(quint64 localId, bool wasUnloaded);
    QCoro::Task<bool> runDelete(quint64 localId);
    QCoro::Task<void> takeOverHandedOrder();
    QCoro::Task<bool> confirm(SaleConfirmation question);
    // After a deletion of the order's back-office copy: an order still without lines loses its
    // customer (and, unless kept, its note and surcharge) and its table's draft.
    void clearAfterDeletion(quint64 localId, bool keepNoteAndSurcharge);
    // The order starts empty again (a new order on the same table); its draft goes.
    void resetOrder(quint64 localId);
    // A new empty order (its own local id) on the order's area and table.
    SaleOrder freshOrderAt(const SaleOrder &order);
    // Puts the order back on `table` after a move that did not reach the back office.
    void undoMove(quint64 localId, const SaleOrder &before, const std::optional<TableOrderDraft> &replaced);
    // The table's draft, or none.
    std::optional<TableOrderDraft> draftOf(const PosTable &table) const;
    void setSellVatPercent(double percent);
    // Takes the back office's order (with its details) as this order's. Local lines never sent
    // under any id join its lines; `sentLines`, what a lost create of this order sent, are among
    // both and are counted once.
    void applyOrderDataFromServer(quint64 localId, const QJsonObject &order, std::optional<QString> orderCode,
                                  const QString &orderId, const OrderHome &home,
                                  const QList<PosOrderItem> &sentLines = {});
    // Ids of orders of the store that are not this order's: paid ones the back office still
    // lists, and those other orders here hold.
    QCoro::Task<QSet<QString>> orderIdsNotFor(quint64 localId, OrderHome home);

    QPointer<ProviderContainer> m_container;
    std::shared_ptr<const Clock> m_clock;
    std::unordered_map<quint64, OrderBook> m_books;
    quint64 m_nextLocalId = kFirstLocalId + 1;
    quint64 m_nextRevision = 1;
    bool m_pageShown = false;
    Confirmer m_confirmer;
    OrderItemEditor m_editor;
    double m_sellVatPercent = 0;
    std::optional<QString> m_vatSessionKey; // account key "_" store id of the last refresh
    MobileSaleView m_mobileView;
};

// A failure as the sale screen writes it after its own text: the shop's words for it
// (failureReason), the back office's own message when it gave one.
QString saleFailureText(std::exception_ptr error);

} // namespace qev
