/*
 * Loads the dashboard's figures for one account, store and period and publishes them as the
 * controller's state. The provider gathers the input and builds a controller, whose constructor
 * starts a refresh; the refresh sends three requests, waits for them all, has the replies summed
 * on the thread pool and applies the outcome if no newer load has begun. Failures take two paths:
 * one from the invoice search replaces the snapshot as the state's failure, while one from the
 * orders or the report travels inside the snapshot.
 */
#include "features/home/presentation/controllers/overview_controller.h"

#include "core/account/account_providers.h"
#include "core/exceptions/plain_error.h"
#include "core/network/network_providers.h"
#include "core/utils/async.h"
#include "core/utils/console_line.h"
#include "core/utils/lenient_json.h"
#include "core/utils/thread_pool_work.h"
#include "features/home/data/datasources/revenue_report_remote_data_source.h"
#include "features/home/domain/services/overview_aggregator.h"
#include "features/home/presentation/providers/overview_data_providers.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"

namespace qev {

namespace {

// A failure as a console line gives it: its kind and message, never the request.
QString failureLine(const QString &what, std::exception_ptr error) {
    return QStringLiteral("Overview: %1 failed: ").arg(what) + replyExcerpt(failureText(error));
}

// The period's snapshot from what the three requests brought.
OverviewSnapshot summedSnapshot(const QList<InvoiceDto> &invoices, const QList<QJsonObject> &orders,
                                const QList<QJsonObject> &reportRows, std::exception_ptr ordersFailure,
                                std::exception_ptr reportFailure) {
    // After a failed order search the list is empty, so count and amount are both zero; only
    // openOrdersAvailable, set below, tells that apart from a period without open orders.
    Money openAmount;
    for (const QJsonObject &order : orders) openAmount += json::lenientMoney(order.value(QStringLiteral("amount")));
    QList<OverviewTopProduct> products;
    for (const QJsonObject &row : reportRows)
        if (auto product = OverviewAggregator::topProductFromReportRow(row)) products.append(*product);
    std::optional<QList<OverviewTopProduct>> top;
    // An empty list is passed on as no list, which lets the invoices' lines supply the best
    // sellers. Merging comes before the ranking, so two report rows of one name take one of the
    // five places instead of two.
    if (!products.isEmpty()) top = OverviewAggregator::mergeTopProductsByName(products);

    OverviewSnapshot snapshot = OverviewAggregator::fromDtos(invoices, orders.size(), top, openAmount);
    snapshot.openOrdersAvailable = !ordersFailure;
    snapshot.openOrdersFailure = ordersFailure;
    // A failed report leaves no rows, so fromDtos has just ranked the invoices' lines; those are
    // dropped here because they would pass for the report's own answer.
    if (reportFailure) {
        snapshot.topProducts.clear();
        snapshot.topProductsFailure = reportFailure;
    }
    return snapshot;
}

} // namespace

QCoro::Task<OverviewSnapshot> loadOverviewSnapshot(OverviewLoadInput input) {
    const QDateTime first(input.range.from, QTime(0, 0));
    const QDateTime last(input.range.to, QTime(0, 0));
    // The three start here, together.
    QCoro::Task<QList<InvoiceDto>> invoicesLoad = input.invoices->searchInvoices(input.accountKey, input.locationId,
                                                                                 first, last, std::nullopt);
    QCoro::Task<QList<QJsonObject>> ordersLoad = input.orders->searchOrders(input.accountKey, input.locationId, first,
                                                                            last);
    QCoro::Task<QList<QJsonObject>> reportLoad = input.report->getRevenueByProductDetailData(
        input.accountKey, input.locationId, first, last);

    // Each task is awaited in its own try block, so one failure does not keep the others from
    // being collected. Since all three are already running, awaiting them in turn takes about as
    // long as the slowest, not the sum: replies after 1, 3 and 2 seconds are all in after about 3.
    QList<InvoiceDto> invoices;
    std::exception_ptr invoiceFailure;
    try {
        invoices = co_await std::move(invoicesLoad);
    } catch (...) {
        invoiceFailure = std::current_exception();
    }
    QList<QJsonObject> orders;
    std::exception_ptr ordersFailure;
    try {
        orders = co_await std::move(ordersLoad);
    } catch (...) {
        ordersFailure = std::current_exception();
        consoleLine(failureLine(QStringLiteral("order search"), ordersFailure));
    }
    QList<QJsonObject> reportRows;
    std::exception_ptr reportFailure;
    try {
        reportRows = co_await std::move(reportLoad);
    } catch (...) {
        reportFailure = std::current_exception();
        consoleLine(failureLine(QStringLiteral("product detail report"), reportFailure));
    }
    // Rethrown only now, so the other two requests have ended and their failures are already on
    // the console. Without invoices there is nothing to sum, and the thread pool is not used.
    if (invoiceFailure) std::rethrow_exception(invoiceFailure);

    // A busy month is tens of thousands of invoices: they are summed on the thread pool, as they
    // were read, so the UI thread goes on meanwhile (named before co_await for GCC 12).
    QCoro::Task<OverviewSnapshot> summing = onThreadPoolOrThrow(
        [invoices = std::move(invoices), orders = std::move(orders), reportRows = std::move(reportRows), ordersFailure,
         reportFailure] { return summedSnapshot(invoices, orders, reportRows, ordersFailure, reportFailure); });
    co_return co_await std::move(summing);
}

// Both the waiting and the signed-out controller come without input, so `waiting` has to be tested
// first; otherwise the dashboard would show zeros, as for a period without sales, while the
// account is still being found.
OverviewController::OverviewController(std::optional<OverviewLoadInput> input, bool waiting)
    : m_input(std::move(input)) {
    if (waiting) return;
    if (!m_input) {
        setData(OverviewSnapshot{});
        return;
    }
    startDetached(refresh(), QStringLiteral("Loading the overview"));
}

QCoro::Task<void> OverviewController::refresh() {
    if (!m_input) co_return;
    // The ticket is taken before the requests start, so a refresh begun later makes this one
    // outdated, whichever of the two answers first.
    const LatestLoad::Ticket ticket = m_loads.begin();
    setState(state().reloading());
    QCoro::Task<OverviewSnapshot> load = loadOverviewSnapshot(*m_input);
    co_await applyIfLatest<OverviewSnapshot>(this, m_loads, ticket, std::move(load), [this](auto outcome) {
        // Only a load that threw has no value, such as one whose invoice search failed; an order
        // or report failure arrives within a value and goes on below.
        if (!outcome.value) {
            setState(state().failed(outcome.error));
            return;
        }
        // The old list has to be copied over before setData replaces the state that holds it.
        // topProductsFailure stays set, so the screen can still tell that the list is not from
        // this load.
        OverviewSnapshot next = std::move(*outcome.value);
        // The period's best sellers shown before stay, under the report's failure.
        if (next.topProductsFailure && state().hasValue()) next.topProducts = state().value().topProducts;
        setData(std::move(next));
    });
}

const NotifierProvider<OverviewController> overviewControllerProvider{
    "overviewControllerProvider", [](Ref &ref) {
        // The active account is only waited for: its change rebuilds the dashboard, and loading
        // before it is known would load twice.
        if (ref.watch(activeAccountProvider).isLoading())
            return std::make_shared<OverviewController>(std::nullopt, true);
        // Watching the period is what makes a new choice of dates reload the dashboard: the
        // provider runs again and builds a controller with a fresh input, instead of changing the
        // old one.
        const OverviewDateRange range = ref.watch(overviewDateRangeProvider)->state();
        const auto manager = ref.watch(sessionManagerProvider);
        const std::optional<AccountSession> session = manager->currentSession();
        // The requests need a store as well as an account, so a session that has no locationId yet
        // is treated like no session.
        if (!session || !session->config().locationId) return std::make_shared<OverviewController>(std::nullopt);
        OverviewLoadInput input{session->config().accountKey,
                                *session->config().locationId,
                                range,
                                ref.watch(overviewInvoiceRemoteDataSourceProvider),
                                ref.watch(orderRemoteDataSourceProvider),
                                ref.watch(revenueReportRemoteDataSourceProvider)};
        return std::make_shared<OverviewController>(std::move(input));
    }};

} // namespace qev
