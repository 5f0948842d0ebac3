#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/pos/domain/models/pending_open_order.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace qev {

// An order another screen asks the sale screen to open, held until the sale screen takes it.
// A second hand-over before that replaces the first.
class PendingOpenOrderNotifier : public Notifier<std::optional<PendingOpenOrder>> {
    Q_OBJECT
public:
    PendingOpenOrderNotifier() = default;

    void set(PendingOpenOrder order) { setState(std::move(order)); }
    void clear() { setState(std::nullopt); }
};

extern const NotifierProvider<PendingOpenOrderNotifier> pendingOpenOrderProvider;

// Hands a back-office order to the sale screen and opens it on top of `context`'s page: with a
// blank order id nothing happens; otherwise the hand-over is set (values trimmed) and, while
// `context` still exists, "/table-pos" is pushed and awaited until it closes.
QCoro::Task<void> openUnpaidOrderInPos(ProviderContainer &container, QWidget *context, QString areaId,
                                       QString orderCode, QString orderId, QString tableId,
                                       std::optional<QString> tableName = std::nullopt);

} // namespace qev
