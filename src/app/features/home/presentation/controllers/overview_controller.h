#pragma once

#include "core/providers/notifier.h"
#include "core/utils/latest_load.h"
#include "features/home/domain/models/overview_snapshot.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class InvoiceRemoteDataSource;
class OrderRemoteDataSource;
class RevenueReportRemoteDataSource;

// Everything one dashboard load needs, copied before its first wait.
struct OverviewLoadInput {
    QString accountKey;
    qint64 locationId = 0;
    OverviewDateRange range;
    std::shared_ptr<InvoiceRemoteDataSource> invoices;
    std::shared_ptr<OrderRemoteDataSource> orders;
    std::shared_ptr<RevenueReportRemoteDataSource> report;
};

// One period's snapshot from three requests sent together: the invoices (a failure fails the
// load, once all three have ended), the open orders and the product revenue report (a failure
// writes its "Overview: ... failed: " line and is kept in the snapshot: open orders are then
// marked unavailable rather than counted as none, and the best sellers left empty rather than
// taken from the invoices' lines). The replies are read and summed on the thread pool; the task
// ends on the thread that awaits it.
QCoro::Task<OverviewSnapshot> loadOverviewSnapshot(OverviewLoadInput input);

// The dashboard's state: loading, the failure of the invoice search, or the period's snapshot.
// Built by overviewControllerProvider for the current account, store and period, which it starts
// loading at once; rebuilt (a new controller) when any of them changes, so the answer of an older
// period or account never reaches the new one. Without a session or a store it holds the zero
// snapshot and asks nothing. Owned by its provider entry.
class OverviewController : public AsyncNotifier<OverviewSnapshot> {
    Q_OBJECT
public:
    // No input: the zero snapshot; `waiting`: loading until rebuilt, asking nothing.
    explicit OverviewController(std::optional<OverviewLoadInput> input, bool waiting = false);

    // Loads the period again; the state goes through loading (keeping the snapshot shown). When
    // loads overlap only the newest one's outcome is applied. A load whose report failed keeps
    // the best sellers of the snapshot before it.
    QCoro::Task<void> refresh();

private:
    std::optional<OverviewLoadInput> m_input;
    LatestLoad m_loads;
};

extern const NotifierProvider<OverviewController> overviewControllerProvider;

} // namespace qev
