#pragma once

#include "core/providers/provider_container.h"
#include "features/floor_plan/domain/models/pos_table.h"
#include "features/pos/domain/models/pos_customer.h"
#include "features/pos/domain/models/pos_order_item.h"
#include "features/pos/presentation/controllers/order_item_edit.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class QWidget;

namespace qev {

class SaleOrderController;

// A surcharge as the surcharge picker answers it.
struct SurchargeChoice {
    Money amount;
    double percent = 0;
};

// The table an order moves to, as the transfer dialog answers it.
struct TransferTarget {
    QString areaId;
    QString areaName;
    PosTable table;
};

// What the sale screen's order panel opens that is built apart from the screen: the order's
// dialogs (note, surcharge, transfer, customer, the editor of a line whose product left the
// catalog), the payment sheet and the print actions. Each dialog answers its opener and changes
// nothing itself; none means it was closed without an answer. `context` is the widget the dialog
// opens over. The payment and print actions get the screen's controller, which may be gone by the
// time they resume.
class TablePosActions {
public:
    virtual ~TablePosActions() = default;

    virtual QCoro::Task<std::optional<QString>> editOrderNote(QWidget *context, QString note) = 0;
    virtual QCoro::Task<std::optional<SurchargeChoice>> pickSurcharge(QWidget *context, Money amount,
                                                                      double percent) = 0;
    // `tablesInUseHere`: the tables this screen holds lines for, which cannot take the order.
    virtual QCoro::Task<std::optional<TransferTarget>> pickTransferTable(QWidget *context,
                                                                         std::optional<PosTable> current,
                                                                         QSet<QString> tablesInUseHere) = 0;
    virtual QCoro::Task<std::optional<PosCustomer>> pickCustomer(QWidget *context) = 0;
    virtual QCoro::Task<std::optional<OrderItemEditResult>> editLineWithoutProduct(QWidget *context,
                                                                                   PosOrderItem line) = 0;

    // "Thanh toán": the payment sheet, then the payment of the current order.
    virtual QCoro::Task<void> pay(QWidget *context, QPointer<SaleOrderController> controller) = 0;
    // "In" and "In tem"; a long press on them forgets the saved printer.
    virtual QCoro::Task<void> printReceipt(QWidget *context, QPointer<SaleOrderController> controller) = 0;
    virtual QCoro::Task<void> printLabels(QWidget *context, QPointer<SaleOrderController> controller) = 0;
    virtual void forgetReceiptPrinter(QWidget *context) = 0;
    virtual void forgetLabelPrinter(QWidget *context) = 0;
};

// The order dialogs, the payment sheet and the print actions as the app runs them (defined with
// the dialogs, in screens/table_pos_dialog_actions).
extern const Provider<TablePosActions> tablePosActionsProvider;

} // namespace qev
