/*
 * Runs the order panel's print requests on a shared PosPrintActions and shows the messages as
 * snack bars. Each request carries its own pair of callbacks, which follow the panel through a
 * QPointer, so a message that comes after the panel is gone is dropped. Printing is awaited by the
 * caller, while forgetting a printer runs detached. With no PosPrintActions the requests do
 * nothing.
 */
#include "features/pos/presentation/controllers/table_pos_print_actions.h"

#include "common_widgets/snack_bar.h"
#include "core/utils/async.h"

#include <QWidget>

namespace qev {

PrintActionFeedback TablePosPrintActions::feedbackFor(QWidget *context) {
    // Both callbacks copy this QPointer, which turns null when the widget is destroyed; a raw
    // pointer would dangle if printing outlasted the panel.
    const QPointer<QWidget> panel(context);
    return PrintActionFeedback{[panel] { return panel && panel->isVisible(); },
                               [panel](const PrintActionMessage &message) {
                                   if (!panel) return;
                                   // Any kind other than warning or failure is shown plain.
                                   SnackBarKind kind = SnackBarKind::plain;
                                   if (message.kind == SaleOrderController::MessageKind::warning)
                                       kind = SnackBarKind::warning;
                                   else if (message.kind == SaleOrderController::MessageKind::failure)
                                       kind = SnackBarKind::failure;
                                   hideCurrentSnackBar(panel);
                                   showSnackBar(panel, localizedText(panel, message.text) + message.suffix, kind);
                               }};
}

QCoro::Task<void> TablePosPrintActions::printReceipt(QWidget *context, QPointer<SaleOrderController> controller) {
    const std::shared_ptr<PosPrintActions> actions = m_actions; // outlives this object if need be
    if (!actions) co_return;
    QCoro::Task<void> printing = actions->handlePrint(std::move(controller), feedbackFor(context));
    co_await std::move(printing);
}

QCoro::Task<void> TablePosPrintActions::printLabels(QWidget *context, QPointer<SaleOrderController> controller) {
    // Kept in the coroutine's frame, as in printReceipt, so the object lives until the labels are
    // done.
    const std::shared_ptr<PosPrintActions> actions = m_actions;
    if (!actions) co_return;
    QCoro::Task<void> printing = actions->handlePrintLabels(std::move(controller), feedbackFor(context));
    co_await std::move(printing);
}

// The caller gets no task to wait on; messages come back only through the feedback.
void TablePosPrintActions::forgetReceiptPrinter(QWidget *context) {
    if (m_actions)
        startDetached(m_actions->clearInvoicePrinterPreference(feedbackFor(context)),
                      QStringLiteral("Forgetting the receipt printer"));
}

void TablePosPrintActions::forgetLabelPrinter(QWidget *context) {
    if (m_actions)
        startDetached(m_actions->clearLabelPrinterPreference(feedbackFor(context)),
                      QStringLiteral("Forgetting the label printer"));
}

} // namespace qev
