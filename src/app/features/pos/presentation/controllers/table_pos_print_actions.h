#pragma once

#include "features/pos/presentation/controllers/pos_print_actions.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class QWidget;

namespace qev {

class SaleOrderController;

// The order panel's print buttons ("In", "In tem" and their long presses) on the window's print
// actions: messages go to snack bars over `context` while it exists and is shown.
class TablePosPrintActions {
public:
    explicit TablePosPrintActions(std::shared_ptr<PosPrintActions> actions) : m_actions(std::move(actions)) {}

    QCoro::Task<void> printReceipt(QWidget *context, QPointer<SaleOrderController> controller);
    QCoro::Task<void> printLabels(QWidget *context, QPointer<SaleOrderController> controller);
    void forgetReceiptPrinter(QWidget *context);
    void forgetLabelPrinter(QWidget *context);

    // Snack bars over `context`: hide the one on screen, then show the message for 4 seconds.
    static PrintActionFeedback feedbackFor(QWidget *context);

private:
    std::shared_ptr<PosPrintActions> m_actions;
};

} // namespace qev
