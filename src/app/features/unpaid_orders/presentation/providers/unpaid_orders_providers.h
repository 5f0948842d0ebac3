#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/data/models/pending_orders_search_result.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace qev {

// The store whose pending orders are loaded: the account key (which picks the account's client
// and is sent as "accountId") and the store id.
struct UnpaidOrdersLocationParams {
    QString accountKey;
    qint64 locationId = 0;

    bool operator==(const UnpaidOrdersLocationParams &) const = default;
};
size_t qHash(const UnpaidOrdersLocationParams &params, size_t seed = 0);

// Searches the store's pending orders on the back office (no table filter) and, on success, puts
// the result into the pending-orders store the sale screen reads before giving it. A failure
// propagates unchanged and leaves the store as it was.
QCoro::Task<PendingOrdersSearchResult> loadPendingOrdersFromApi(Ref ref, QString accountKey, qint64 locationId);

// The current session's store's pending orders for the unpaid-orders hub; the empty result,
// without a request, when there is no session, account key or store. Dropped when the hub goes.
extern const FutureProvider<PendingOrdersSearchResult> unpaidOrdersHubProvider;
// The pending orders of one store, for the unpaid-orders report. Dropped when the report goes.
extern const FutureProviderFamily<PendingOrdersSearchResult, UnpaidOrdersLocationParams> unpaidOrdersReportApiProvider;

} // namespace qev
