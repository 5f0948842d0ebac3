#pragma once

#include "core/providers/notifier.h"
#include "features/pos/presentation/controllers/sale_order_state.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace qev {

class AccountSession;
class Clock;
class OrderWriteQueue;
class ProviderContainer;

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
class SaleOrderController : public Notifier<SaleOrderState> {
    Q_OBJECT
public:
    // How the view shows a message: a 4-second snack bar replacing the one on screen, in the
    // default colour, red (a back-office failure) or orange (a missing precondition).
    enum class MessageKind { plain, failure, warning };
    Q_ENUM(MessageKind)
    // What the view is asked to show: the tables, or the products of the chosen table.
    enum class Pane { tables, products };
    Q_ENUM(Pane)

    // `container` must outlive the controller; `clock` gives the order date (the system clock
    // when none is given).
    explicit SaleOrderController(ProviderContainer &container, std::shared_ptr<const Clock> clock = nullptr,
                                 QObject *parent = nullptr);
    ~SaleOrderController() override;

    // The sale page is on screen. The first time only: reads the store in use again and takes
    // over an order handed over by another screen.
    void pageShown();

    // Makes the chosen table current with its draft (an empty order without one), asks for the
    // products and waits for the load of the table's pending order. A failure of the back office
    // while loading leaves the local order as it is; other failures reach the caller.
    QCoro::Task<void> handleTableSelected(QString areaId, QString areaName, PosTable table);
    // Saves the current order as its table's draft (see SaleOrderState::keepCurrentAsDraft).
    void persistCurrentTableDraft();
    QSet<QString> localPendingTableIds() const { return state().localPendingTableIds(); }
    // The store's table-management switch, read now.
    bool tableManagementEnabled() const;

    // Takes over the order handed over through pendingOpenOrderProvider, clearing the hand-over
    // first. A failure is reported as "Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n"
    // followed by its text.
    QCoro::Task<void> consumePendingOpenOrder();

    // Saves the current order to the back office (created the first time, updated afterwards).
    // Queued behind the order's load and the saves in flight; asked for while one waits, both are
    // served by the same save. True when that save reached the back office.
    QCoro::Task<bool> syncOrderWithServer(bool showFeedbackOnError = false);
    // Waits until the back office has the current order's latest state (after its table load and
    // every earlier save), saving it once more with feedback: for payment and printing. False when
    // the order has no lines or the save failed.
    QCoro::Task<bool> waitUntilSaved();
    // Deletes the current order's pending sales order, after the writes queued before (a create
    // in flight gives the id to delete). True when there was none, or it was deleted; false
    // without a store, or when the back office failed (reported in red).
    QCoro::Task<bool> deleteCurrentOrderFromServer();

    // Order changes.
    // Appends a line (never merged with an equal one) and saves with feedback; with table
    // management and no table the line is refused and the tables are asked for.
    QCoro::Task<void> handleProductAdded(PosOrderItem item);
    // The note, trimmed; saved when the order has lines.
    QCoro::Task<void> setOrderNote(QString note);
    // Kept with the order (negative values count as 0) and sent with its next save.
    void applyOrderSurcharge(double amount, double percent);
    // Saved, without waiting, when the order has lines.
    void setCustomer(std::optional<PosCustomer> customer);

Q_SIGNALS:
    void messageReported(const QString &text, qev::SaleOrderController::MessageKind kind);
    void paneRequested(qev::SaleOrderController::Pane pane);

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
        quint64 savedRevision = 0;            // the latest revision the back office has
        quint64 loadGeneration = 0;           // the latest table load asked for this order
        std::optional<QString> knownOrderId;  // also once the order is no longer held here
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
    QCoro::Task<bool> runLoad(quint64 localId, quint64 generation, QString tableId);
    QCoro::Task<bool> runDelete(quint64 localId);
    QCoro::Task<void> takeOverHandedOrder();
    void applyOrderDataFromServer(quint64 localId, const QJsonObject &order, std::optional<QString> orderCode,
                                  const QString &orderId, const OrderHome &home);

    QPointer<ProviderContainer> m_container;
    std::shared_ptr<const Clock> m_clock;
    std::unordered_map<quint64, OrderBook> m_books;
    quint64 m_nextLocalId = kFirstLocalId + 1;
    quint64 m_nextRevision = 1;
    bool m_pageShown = false;
};

// A failure as the sale screen writes it after its own text: the message of a back-office
// failure with its kind, "Bad state: " and the message of a state error, else the failure's text.
QString saleFailureText(std::exception_ptr error);

} // namespace qev
