#include "features/pos/presentation/widgets/order_action_flows.h"

#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"

namespace qev {

QCoro::Task<void> editOrderNoteFlow(QWidget *context, QPointer<SaleOrderController> controller,
                                    std::shared_ptr<TablePosActions> actions) {
    if (!actions || !controller) co_return;
    const std::optional<QString> note = co_await actions->editOrderNote(context, controller->state().orderNote());
    if (controller && note) co_await controller->setOrderNote(*note);
}

QCoro::Task<void> pickOrderSurchargeFlow(QWidget *context, QPointer<SaleOrderController> controller,
                                         std::shared_ptr<TablePosActions> actions, bool showCurrent) {
    if (!actions || !controller) co_return;
    const Money amount = showCurrent ? controller->state().surchargeAmount() : Money();
    const double percent = showCurrent ? controller->state().surchargePercent() : 0;
    const std::optional<SurchargeChoice> choice = co_await actions->pickSurcharge(context, amount, percent);
    if (controller && choice) controller->applyOrderSurcharge(choice->amount, choice->percent);
}

QCoro::Task<void> transferOrderFlow(QWidget *context, QPointer<SaleOrderController> controller,
                                    std::shared_ptr<TablePosActions> actions, bool requireTable) {
    if (!actions || !controller || (requireTable && !controller->state().selectedTable())) co_return;
    const std::optional<TransferTarget> target = co_await actions->pickTransferTable(
        context, controller->state().selectedTable(), controller->localPendingTableIds());
    if (controller && target)
        co_await controller->transferOrderToTable(target->areaId, target->areaName, target->table);
}

} // namespace qev
