/*
 * Tells which tables hold an order in use on this till, files the current order as its table's
 * draft, and finds an order by local id.
 */
#include "features/pos/presentation/controllers/sale_order_state.h"

namespace qev {

namespace {
// A table that can be chosen again: a made-up table without id cannot, so it keeps no draft.
const QString *tableIdOf(const SaleOrder &order) {
    if (!order.table || order.table->tableId.isEmpty()) return nullptr;
    return &order.table->tableId;
}
} // namespace

QSet<QString> SaleOrderState::localPendingTableIds() const {
    QSet<QString> ids;
    for (auto it = tableDrafts.cbegin(); it != tableDrafts.cend(); ++it)
        if (it.value().inUse()) ids.insert(it.key());
    // The current order may be newer than its table's draft or have none yet, so it is asked
    // separately.
    if (const QString *id = tableIdOf(current); id && current.inUse()) ids.insert(*id);
    return ids;
}

void SaleOrderState::keepCurrentAsDraft() {
    const QString *id = tableIdOf(current);
    if (!id) return;
    if (current.keepsDraft()) {
        tableDrafts.insert(*id, current);
    } else {
        tableDrafts.remove(*id);
    }
}

const SaleOrder *SaleOrderState::findOrder(quint64 localId) const {
    // 0 is the default of an unnumbered SaleOrder, which would otherwise match here.
    if (localId == 0) return nullptr;
    if (current.localId == localId) return &current;
    for (auto it = tableDrafts.cbegin(); it != tableDrafts.cend(); ++it)
        if (it.value().localId == localId) return &it.value();
    return nullptr;
}

} // namespace qev
