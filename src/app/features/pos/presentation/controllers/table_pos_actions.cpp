#include "features/pos/presentation/controllers/table_pos_actions.h"

#include "common_widgets/snack_bar.h"
#include "localization/app_localizations.h"
#include "localization/texts/placeholder_texts.h"

namespace qev {

namespace {

// PLACEHOLDER: says the action is still being built.
class PendingTablePosActions final : public TablePosActions {
public:
    QCoro::Task<std::optional<QString>> editOrderNote(QWidget *context, QString) override {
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
    QCoro::Task<void> pay(QWidget *context, QPointer<SaleOrderController>) override {
        notReady(context);
        co_return;
    }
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
    [](Ref &) -> std::shared_ptr<TablePosActions> { return std::make_shared<PendingTablePosActions>(); }};

} // namespace qev
