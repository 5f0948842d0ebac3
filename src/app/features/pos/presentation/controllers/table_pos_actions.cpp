/*
 * Supplies the order panel's actions in a form where the dialogs and the payment only show a
 * notice, while the print actions are passed on to TablePosPrintActions. A dialog action ends at
 * once with no value, which its opener reads as a dialog closed without an answer. The provider at
 * the end builds the object around the print actions it watches.
 */
#include "features/pos/presentation/controllers/table_pos_actions.h"

#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/controllers/table_pos_print_actions.h"
#include "localization/app_localizations.h"
#include "localization/texts/placeholder_texts.h"

namespace qev {

namespace {

// PLACEHOLDER: says the action is still being built; printing is built.
class PendingTablePosActions final : public TablePosActions {
public:
    explicit PendingTablePosActions(TablePosPrintActions printing) : m_printing(std::move(printing)) {}

    QCoro::Task<std::optional<QString>> editOrderNote(QWidget *context, QString) override {
        // QCoro tasks start running when called, so the notice is up before the caller awaits the
        // result.
        notReady(context);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<SurchargeChoice>> pickSurcharge(QWidget *context, double, double) override {
        notReady(context);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<TransferTarget>> pickTransferTable(QWidget *context, std::optional<PosTable>) override {
        notReady(context);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<PosCustomer>> pickCustomer(QWidget *context) override {
        notReady(context);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<OrderItemEditResult>> editLineWithoutProduct(QWidget *context, PosOrderItem) override {
        notReady(context);
        co_return std::nullopt;
    }
    // Ends without using the controller, so the order is left unpaid and unchanged.
    QCoro::Task<void> pay(QWidget *context, QPointer<SaleOrderController>) override {
        notReady(context);
        co_return;
    }
    QCoro::Task<void> printReceipt(QWidget *context, QPointer<SaleOrderController> controller) override {
        // Not a coroutine itself: the inner task goes straight to the caller, with no second frame
        // in between.
        return m_printing.printReceipt(context, std::move(controller));
    }
    QCoro::Task<void> printLabels(QWidget *context, QPointer<SaleOrderController> controller) override {
        return m_printing.printLabels(context, std::move(controller));
    }
    void forgetReceiptPrinter(QWidget *context) override { m_printing.forgetReceiptPrinter(context); }
    void forgetLabelPrinter(QWidget *context) override { m_printing.forgetLabelPrinter(context); }

private:
    TablePosPrintActions m_printing;

    static void notReady(QWidget *context) {
        // Without a widget there is nothing to show the notice over; the action still ends with
        // its empty answer.
        if (!context) return;
        hideCurrentSnackBar(context);
        showSnackBar(context, localizedText(context, texts::placeholder::kActionNotReady));
    }
};

} // namespace

const Provider<TablePosActions> tablePosActionsProvider{
    "tablePosActionsProvider", [](Ref &ref) -> std::shared_ptr<TablePosActions> {
        // Watched, not just read, so a rebuilt print actions entry leads to a new object here too.
        return std::make_shared<PendingTablePosActions>(TablePosPrintActions(ref.watch(posPrintActionsProvider)));
    }};

} // namespace qev
