#pragma once

#include "features/floor_plan/domain/models/pos_table.h"
#include "features/pos/domain/models/pos_customer.h"
#include "features/pos/domain/models/pos_order_item.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

// One order as the till holds it: the order being rung up, or the order a table was left with.
struct SaleOrder {
    // The order's identity on this till, kept for the order's life, also when it moves to another
    // table; its back-office writes queue under it. Never 0 for a real order.
    quint64 localId = 0;
    // Raised by every change of the order; the back office has seen the order up to the revision
    // its last successful save carried.
    quint64 revision = 0;
    std::optional<QString> areaId;
    std::optional<QString> areaName;
    std::optional<PosTable> table;       // always none without table management
    QList<PosOrderItem> items;           // in the order they were added
    std::optional<PosCustomer> customer; // none: a walk-in customer
    std::optional<QString> orderId;      // the pending sales order on the back office
    std::optional<QString> orderCode;    // never empty
    QString note;                        // kept trimmed
    Money surchargeAmount;
    double surchargePercent = 0;
    // The last load of its table's order failed: whether the back office holds an order there is
    // unknown, so the order is shown as not loaded and is not created before that is known.
    std::exception_ptr loadFailure;

    // A create of this order that failed, until it is settled: the back office may hold an order
    // made by it.
    struct LostCreate {
        std::optional<PosTable> table; // the table it was sent for; none for a walk-in order
        bool mayHaveLanded = false;    // it left and no answer said it failed (see writeMayHaveLanded)
        QList<PosOrderItem> sentLines; // what it sent, when it may have landed
        std::exception_ptr failure;    // why it failed; none for an answer without an order id
    };
    // At a table it is settled by a look-up of the table it was sent for (that table's pending order
    // is this order's, wherever the order is now), before the order is created again or deleted. A
    // walk-in order is never looked for: the next save creates it anew.
    std::optional<LostCreate> lostCreate;

    // The back office may hold an order for it at a table: a lost create there, not settled yet.
    bool mayBeHeldAtATable() const { return lostCreate && lostCreate->table; }
    // Counts as a table in use.
    bool inUse() const { return !items.isEmpty() || orderId.has_value() || mayBeHeldAtATable(); }
    // An order in use or with a customer keeps a table's draft; a note or a surcharge alone does
    // not.
    bool keepsDraft() const { return inUse() || customer.has_value(); }
};

// A table's order as it was left when the cashier moved to another table. Drafts live in memory
// only: the back office's pending sales order is each table's durable copy.
using TableOrderDraft = SaleOrder;

// What the sale screen shows: the current order and one draft per table.
struct SaleOrderState {
    SaleOrder current;
    QHash<QString, TableOrderDraft> tableDrafts; // table id -> draft

    const std::optional<QString> &selectedAreaId() const { return current.areaId; }
    const std::optional<QString> &selectedAreaName() const { return current.areaName; }
    const std::optional<PosTable> &selectedTable() const { return current.table; }
    const std::optional<PosCustomer> &selectedCustomer() const { return current.customer; }
    const QList<PosOrderItem> &orderItems() const { return current.items; }
    const std::optional<QString> &currentOrderId() const { return current.orderId; }
    const std::optional<QString> &currentOrderCode() const { return current.orderCode; }
    const QString &orderNote() const { return current.note; }
    Money surchargeAmount() const { return current.surchargeAmount; }
    double surchargePercent() const { return current.surchargePercent; }

    // Tables whose draft is in use (SaleOrder::inUse), and the current table when the current order
    // is. A draft with only a customer does not count.
    QSet<QString> localPendingTableIds() const;

    // Saves the current order as its table's draft, or drops that draft when the order has nothing
    // worth keeping. Nothing without a current table.
    void keepCurrentAsDraft();

    // The order with this local id: the current one, else a table's draft; null when none.
    const SaleOrder *findOrder(quint64 localId) const;
    bool holds(quint64 localId) const { return findOrder(localId) != nullptr; }
};

} // namespace qev
