#pragma once

#include "features/pos/presentation/controllers/payment_amounts.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

namespace qev {

class Clock;
class PaymentReceiptPrinter;
struct PaidSale;
class ProviderContainer;

// Pays the sale screen's current order: saves it as a pending sales order once more, records its
// invoice on the back office at once or in the account's outbox, queues the deletion of the
// pending order behind that invoice, clears the order and starts the automatic receipt.
//
// Owned by the sale page next to its SaleOrderController; the payment sheet only calls
// handlePayment and closes on true. A payment goes on when the sheet, or the page, goes: once the
// invoice is handed over, the deletion is queued and the receipt printed whatever happens to
// this controller, which touches itself and the order only while they still exist.
class PaymentController : public QObject {
    Q_OBJECT
public:
    using MessageKind = SaleOrderController::MessageKind;

    // `container` and `sale` must outlive the controller or be destroyed with it (they are
    // watched); `clock` gives the payment's time (the system clock when none is given).
    PaymentController(ProviderContainer &container, SaleOrderController &sale,
                      std::shared_ptr<const Clock> clock = nullptr, QObject *parent = nullptr);
    ~PaymentController() override;

    // The payment of the sale page whose order logic is `sale`: one per sale controller, its child,
    // made on first use.
    static PaymentController &forSale(ProviderContainer &container, SaleOrderController &sale);

    // Whether a payment of the order with this local id runs now.
    bool isPaying(quint64 localId) const { return m_paying.contains(localId); }

    // Where automatic receipts go (the window's print actions unless set); none prints nothing.
    void setReceiptPrinter(std::shared_ptr<PaymentReceiptPrinter> printer) { m_printer = std::move(printer); }

    // Pays the current order with `method`. `enteredAmount` is the cash typed, or the amount due for
    // card and voucher; `shownAmountDue` is the amount due the sheet showed, which must still be
    // the order's grand total. True once the invoice is created or queued (the order is cleared
    // then, whatever comes after); false when nothing was recorded, the reason shown except for
    // an order without lines or, with table management, without table or area.
    QCoro::Task<bool> handlePayment(OrderPaymentMethod method, Money enteredAmount, Money shownAmountDue);

Q_SIGNALS:
    void messageReported(const QString &text, qev::SaleOrderController::MessageKind kind);
    // A payment was recorded and its order cleared (the mobile sheet closes on it).
    void paymentCompleted();
    // A payment started or ended (see isPaying).
    void payingChanged();

private:
    void report(const QString &text, MessageKind kind) { Q_EMIT messageReported(text, kind); }
    // Prints without holding up the payment; a failure is reported while the controller exists.
    static QCoro::Task<void> printReceipt(QPointer<PaymentController> self,
                                          std::shared_ptr<PaymentReceiptPrinter> printer, PaidSale sale);

    QPointer<ProviderContainer> m_container;
    QPointer<SaleOrderController> m_sale;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<PaymentReceiptPrinter> m_printer;
    QSet<quint64> m_paying; // local ids of the orders whose payment runs here
};

} // namespace qev
