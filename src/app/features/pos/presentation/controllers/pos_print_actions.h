#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/domain/models/pos_order_item.h"
#include "features/pos/label_print/pos_label_item.h"
#include "features/pos/presentation/controllers/payment_receipt_printer.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/printing/bluetooth/ble_printer_transport.h"
#include "features/printing/escpos/tcp_printer_connection.h"
#include "localization/app_localizations.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

class Clock;

// A message of a print action that reached the cashier in a plain snack bar, or in orange for a
// missing precondition; `suffix` follows the localised text as it is (a failure's own text).
struct PrintActionMessage {
    LocalizedText text;
    QString suffix;
    SaleOrderController::MessageKind kind = SaleOrderController::MessageKind::plain;
};

// Where a print action reports to: the order panel while it is shown. `shown` answers whether
// that is still so after a wait; a flow that finds it gone ends quietly.
struct PrintActionFeedback {
    std::function<bool()> shown;
    std::function<void(const PrintActionMessage &)> report;

    bool isShown() const { return !shown || shown(); }
    void say(const PrintActionMessage &message) const {
        if (report) report(message);
    }
};

// The sale screen's print actions: the receipt ("In") and the labels ("In tem") of the current
// order, forgetting either saved printer, and the automatic receipt after a payment. The chosen
// printer's id decides the road: an ESC/POS printer on the network or over Bluetooth LE, or a
// printer of the operating system that takes a PDF. Printer problems end in a message and never
// throw; a failed system print forgets the choice so the next press asks for a new one.
//
// One per window, an entry of its provider container; it reads the storages, the print service
// and the Bluetooth central from the container when an action starts and touches nothing of it
// after its first wait, so a print goes on when its page or window has gone.
class PosPrintActions : public PaymentReceiptPrinter {
public:
    struct Options {
        TcpPrinterTimeouts tcp;
        BleWriteTimeouts bluetooth;
        std::shared_ptr<const Clock> clock; // the labels' time; the system clock when none
    };

    explicit PosPrintActions(ProviderContainer &container, Options options);
    explicit PosPrintActions(ProviderContainer &container) : PosPrintActions(container, Options{}) {}

    // "In": the receipt of the sale's current order (nothing without lines), saved on the back
    // office first.
    QCoro::Task<void> handlePrint(QPointer<SaleOrderController> sale, PrintActionFeedback feedback);
    // "In tem": one label per line of the current order (only the lines of the printer's
    // products when it has a list).
    QCoro::Task<void> handlePrintLabels(QPointer<SaleOrderController> sale, PrintActionFeedback feedback);
    QCoro::Task<void> clearInvoicePrinterPreference(PrintActionFeedback feedback);
    QCoro::Task<void> clearLabelPrinterPreference(PrintActionFeedback feedback);

    // The receipt of a recorded payment, when both the receipt switch and the print-on-payment
    // switch are on. Whatever it has to say it throws as ReceiptPrintNotice; other failures
    // (settings, receipt model) pass through: the payment stands either way.
    QCoro::Task<void> printPaidReceipt(PaidSale sale) override;

    // The lines that get labels: all of them for an empty product list, else those of the listed
    // products (ids compared exactly), in order.
    static QList<PosOrderItem> filterOrderItemsForLabelPrinting(const QList<PosOrderItem> &lines,
                                                                const QStringList &productIds);
    // One label per line, numbered 1..n of n, all with the same time and table name.
    static QList<PosLabelItem> buildLabelItems(const QList<PosOrderItem> &lines, const QString &tableName,
                                               const QDateTime &printedAt);
    // A line's option lines: its unit, then one line per topping group ("Đường: Ít, Nhiều"; a
    // group whose options are all the default shows its name alone).
    static QStringList labelOptionLines(const PosOrderItem &line);

private:
    struct ReceiptJob;
    static QCoro::Task<void> printReceipt(ReceiptJob job, PrintActionFeedback feedback);

    QPointer<ProviderContainer> m_container;
    Options m_options;
};

// The window's print actions.
extern const Provider<PosPrintActions> posPrintActionsProvider;
// Where the payment sends its automatic receipt: the print actions above.
extern const Provider<PaymentReceiptPrinter> paymentReceiptPrinterProvider;

} // namespace qev
