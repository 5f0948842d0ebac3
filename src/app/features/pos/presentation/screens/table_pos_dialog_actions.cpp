// The sale panel's actions as the app runs them: the order dialogs and the payment sheet. The
// entry is declared with the actions' interface, beside the controller; it is defined here, with
// the widgets it opens, so that the controllers never include a widget.

#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/widgets/customer_picker_dialog.h"
#include "features/pos/presentation/widgets/order_item_edit_dialog.h"
#include "features/pos/presentation/widgets/order_note_dialog.h"
#include "features/pos/presentation/widgets/payment_sheet.h"
#include "features/pos/presentation/widgets/surcharge_dialog.h"
#include "features/pos/presentation/widgets/transfer_table_dialog.h"
#include "localization/app_localizations.h"
#include "localization/texts/placeholder_texts.h"

namespace qev {

namespace {

class DialogTablePosActions final : public TablePosActions {
public:
    QCoro::Task<std::optional<QString>> editOrderNote(QWidget *context, QString note) override {
        return showTablePosOrderNoteDialog(context, std::move(note));
    }
    QCoro::Task<std::optional<SurchargeChoice>> pickSurcharge(QWidget *context, double, double) override {
        return showTablePosSurchargeDialog(context);
    }
    QCoro::Task<std::optional<TransferTarget>> pickTransferTable(QWidget *context, std::optional<PosTable> current,
                                                                 QSet<QString> tablesInUseHere) override {
        return showTablePosTransferTableDialog(context, std::move(current), std::move(tablesInUseHere));
    }
    QCoro::Task<std::optional<PosCustomer>> pickCustomer(QWidget *context) override {
        return showTablePosCustomerPicker(context);
    }
    QCoro::Task<std::optional<OrderItemEditResult>> editLineWithoutProduct(QWidget *context,
                                                                           PosOrderItem line) override {
        return showOrderItemEditDialog(context, std::move(line));
    }
    QCoro::Task<void> pay(QWidget *context, QPointer<SaleOrderController> controller) override {
        return showTablePosPaymentSheet(context, std::move(controller));
    }
    // PLACEHOLDER: printing is not wired in yet.
    QCoro::Task<void> printReceipt(QWidget *context, QPointer<SaleOrderController>) override {
        notReady(context);
        co_return;
    }
    QCoro::Task<void> printLabels(QWidget *context, QPointer<SaleOrderController>) override {
        notReady(context);
        co_return;
    }
    void forgetReceiptPrinter(QWidget *) override {}
    void forgetLabelPrinter(QWidget *) override {}

private:
    static void notReady(QWidget *context) {
        if (!context) return;
        hideCurrentSnackBar(context);
        showSnackBar(context, localizedText(context, texts::placeholder::kActionNotReady));
    }
};

} // namespace

const Provider<TablePosActions> tablePosActionsProvider{
    "tablePosActionsProvider",
    [](Ref &) -> std::shared_ptr<TablePosActions> { return std::make_shared<DialogTablePosActions>(); }};

} // namespace qev
