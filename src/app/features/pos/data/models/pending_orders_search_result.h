#pragma once

#include "core/utils/money.h"

#include <QJsonObject>
#include <QList>

namespace qev {

// The store's pending (not yet invoiced) sales orders as the back office lists them, with totals.
struct PendingOrdersSearchResult {
    QList<QJsonObject> rows;
    qint64 count = 0;
    Money amount;
    Money taxAmount;
};

} // namespace qev
