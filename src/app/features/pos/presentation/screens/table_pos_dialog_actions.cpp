// The sale panel's actions as the app runs them: the order dialogs, the payment sheet and the
// window's print actions. The entry is declared with the actions' interface, beside the
// controller; it is defined here, with the widgets it opens, so that the controllers never include
// a widget.

#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/controllers/table_pos_print_actions.h"
#include "features/pos/presentation/widgets/customer_picker_dialog.h"
#include "features/pos/presentation/widgets/order_item_edit_dialog.h"
#include "features/pos/presentation/widgets/order_note_dialog.h"
#include "features/pos/presentation/widgets/payment_sheet.h"
#include "features/pos/presentation/widgets/surcharge_dialog.h"
#include "features/pos/presentation/widgets/transfer_table_dialog.h"

namespace qev {

namespace {

// Most overrides start a dialog and return its task as it is, without being coroutines themselves.
// Only the print calls use a member. Being in an unnamed namespace, the class is reached through
// tablePosActionsProvider.
class DialogTablePosActions final : public TablePosActions {
public:
    explicit DialogTablePosActions(TablePosPrintActions printing) : m_printing(std::move(printing)) {}

    QCoro::Task<std::optional<QString>> editOrderNote(QWidget *context, QString note) override {
        return showTablePosOrderNoteDialog(context, std::move(note));
    }
    // The amount and the rate offered by the interface are left unnamed and unused: this dialog
    // needs only its parent widget.
    QCoro::Task<std::optional<SurchargeChoice>> pickSurcharge(QWidget *context, Money, double) override {
        return showTablePosSurchargeDialog(context);
    }
    QCoro::Task<std::optional<TransferTarget>> pickTransferTable(QWidget *context, std::optional<PosTable> current,
                                                                 QSet<QString> tablesInUseHere) override {
        return showTablePosTransferTableDialog(context, std::move(current), std::move(tablesInUseHere));
    }
    QCoro::Task<std::optional<PosCustomer>> pickCustomer(QWidget *context) override {
        return showTablePosCustomerPicker(context);
    }
    // The sale screen's line editor comes here when it has no product for the line; nullopt means
    // that no edit came back.
    QCoro::Task<std::optional<OrderItemEditResult>> editLineWithoutProduct(QWidget *context,
                                                                           PosOrderItem line) override {
        return showOrderItemEditDialog(context, std::move(line));
    }
    // The controller travels as a QPointer because the sheet can outlast it; the pointer then
    // reads null instead of dangling.
    QCoro::Task<void> pay(QWidget *context, QPointer<SaleOrderController> controller) override {
        return showTablePosPaymentSheet(context, std::move(controller));
    }
    QCoro::Task<void> printReceipt(QWidget *context, QPointer<SaleOrderController> controller) override {
        return m_printing.printReceipt(context, std::move(controller));
    }
    QCoro::Task<void> printLabels(QWidget *context, QPointer<SaleOrderController> controller) override {
        return m_printing.printLabels(context, std::move(controller));
    }
    void forgetReceiptPrinter(QWidget *context) override { m_printing.forgetReceiptPrinter(context); }
    void forgetLabelPrinter(QWidget *context) override { m_printing.forgetLabelPrinter(context); }

private:
    // Printing and forgetting a printer go to this one object, so both act on the same print
    // actions for as long as these actions live.
    TablePosPrintActions m_printing;
};

} // namespace

// The return type is spelled out because the entry holds the interface, while make_shared gives a
// pointer to the derived class.
const Provider<TablePosActions> tablePosActionsProvider{
    "tablePosActionsProvider", [](Ref &ref) -> std::shared_ptr<TablePosActions> {
        // New print actions make a new actions object here. A sale screen already open reads this
        // entry once, in its constructor, and goes on with the object it got then.
        return std::make_shared<DialogTablePosActions>(TablePosPrintActions(ref.watch(posPrintActionsProvider)));
    }};

} // namespace qev
