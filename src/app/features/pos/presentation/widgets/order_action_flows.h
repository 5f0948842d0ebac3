#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class QWidget;

namespace qev {

class SaleOrderController;
class TablePosActions;

// The order's dialogs as the order panel, the phone-wide header and the orders pane open them:
// the dialog answers, and the controller (which outlives the widget that opened it) takes the
// answer. Nothing changes when a dialog is closed without an answer or the controller is gone.

// The note dialog with the order's note; a returned text (an empty one too) becomes the note.
QCoro::Task<void> editOrderNoteFlow(QWidget *context, QPointer<SaleOrderController> controller,
                                    std::shared_ptr<TablePosActions> actions);
// The surcharge picker, with the order's surcharge chosen when `showCurrent`, else with none.
QCoro::Task<void> pickOrderSurchargeFlow(QWidget *context, QPointer<SaleOrderController> controller,
                                         std::shared_ptr<TablePosActions> actions, bool showCurrent);
// The transfer dialog from the current table; with `requireTable`, nothing opens without one.
QCoro::Task<void> transferOrderFlow(QWidget *context, QPointer<SaleOrderController> controller,
                                    std::shared_ptr<TablePosActions> actions, bool requireTable);

} // namespace qev
