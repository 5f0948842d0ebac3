// The sales history's and the dashboard's reading of a period's invoices: 20 000 invoices of three
// lines each, asked of the fake back office on 127.0.0.1 (same process, same event loop), read
// into rows and records, and summed into the dashboard's snapshot.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_sales_history
//
// BM_Invoices_ReplyToRecords is the request, the reading of the rows and their records (the hub's
// list); BM_Invoices_ReplyToSnapshot the request, the rows and the snapshot (the dashboard);
// BM_Invoices_Snapshot the snapshot of rows already read; BM_Dashboard_ReplyToPainted the dashboard's
// whole load (its three requests together) and the dashboard drawn from it in a 1280 × 900 window,
// charts included; BM_InvoiceHub_ReplyToPainted the invoice hub's search of the day (20 000 invoices)
// from the reply to its lookup list and report tab painted in a 1280 × 900 window.

#include "backoffice/invoice_fake_data.h"
#include "bench_fixtures.h"
#include "bench_invoices.h"
#include "bench_owner_session.h"
#include "common_widgets/chart_slot.h"
#include "features/home/domain/services/overview_aggregator.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/home/presentation/providers/overview_data_providers.h"
#include "features/home/presentation/widgets/overview_desktop_dashboard.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "features/sales_history/presentation/screens/invoice_hub_screen.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_list.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTabBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace qev;

namespace {

const QDate day(2024, 3, 5);

void addInvoices(FakeState &state, int count) {
    FakeInvoiceData &data = state.feature<FakeInvoiceData>();
    data.rowsByAccount.clear();
    for (int i = 0; i < count; ++i)
        data.add(democafe::accountId,
                 bench::threeLineInvoice(i, QDateTime(day, QTime(6 + i % 16, i % 60, (i * 7) % 60))));
}

struct InvoicesFixture {
    InvoicesFixture() : session([](FakeState &state) { addInvoices(state, 20000); }) {}

    QList<InvoiceDto> search() {
        const auto source = session.container->read(saleshistory::invoiceRemoteDataSourceProvider);
        const QDateTime at(day, QTime(12, 0));
        return testsupport::runTask(
            source->searchInvoices(democafe::ownerId, democafe::firstStoreId, at, at, std::nullopt), 120000);
    }

    bench::OwnerSession session;
};

InvoicesFixture &fixture() {
    static InvoicesFixture *f = &bench::holdUntilExit(std::make_unique<InvoicesFixture>());
    return *f;
}

void BM_Invoices_ReplyToRecords(benchmark::State &state) {
    InvoicesFixture &f = fixture();
    const auto repository = f.session.container->read(saleshistory::invoiceRepositoryProvider);
    const QDateTime at(day, QTime(12, 0));
    for (auto _ : state) {
        const QList<saleshistory::Invoice> invoices = testsupport::runTask(
            repository->searchInvoices(democafe::ownerId, democafe::firstStoreId, at, at, std::nullopt), 120000);
        if (invoices.size() != 20000) state.SkipWithError("not every invoice was read");
        benchmark::DoNotOptimize(invoices.data());
    }
}

void BM_Invoices_ReplyToSnapshot(benchmark::State &state) {
    InvoicesFixture &f = fixture();
    for (auto _ : state) {
        const OverviewSnapshot snapshot = OverviewAggregator::fromDtos(f.search(), 0, std::nullopt, 0);
        if (snapshot.invoiceCount != 20000) state.SkipWithError("not every invoice was summed");
        benchmark::DoNotOptimize(snapshot.revenue);
    }
}

void BM_Invoices_Snapshot(benchmark::State &state) {
    InvoicesFixture &f = fixture();
    const QList<InvoiceDto> rows = f.search();
    for (auto _ : state) benchmark::DoNotOptimize(OverviewAggregator::fromDtos(rows, 0, std::nullopt, 0).revenue);
}

void BM_Dashboard_ReplyToPainted(benchmark::State &state) {
    InvoicesFixture &f = fixture();
    ProviderContainer &container = *f.session.container;
    const OverviewLoadInput input{democafe::ownerId,
                                  democafe::firstStoreId,
                                  {day, day},
                                  container.read(overviewInvoiceRemoteDataSourceProvider),
                                  container.read(orderRemoteDataSourceProvider),
                                  container.read(revenueReportRemoteDataSourceProvider)};
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *dashboard = new OverviewDesktopDashboard(container, ChartModuleHandle::load(), {}, &window);
    layout->addWidget(dashboard);
    window.resize(1280, 900);
    window.show();
    for (auto _ : state) {
        const OverviewSnapshot snapshot = testsupport::runTask(loadOverviewSnapshot(input), 120000);
        if (snapshot.invoiceCount != 20000) state.SkipWithError("not every invoice was summed");
        // A snapshot that differs each time, so the dashboard draws it anew.
        OverviewSnapshot shown = snapshot;
        shown.openOrderCount = state.iterations();
        dashboard->setSnapshot(shown);
        window.repaint();
    }
}

// 20 000 invoices from reply to painted lookup list and report tab.
void BM_InvoiceHub_ReplyToPainted(benchmark::State &state) {
    InvoicesFixture &f = fixture();
    ProviderContainer &container = *f.session.container;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *hub = new saleshistory::InvoiceHubScreen(container, democafe::ownerId, democafe::firstStoreId, day, day, {},
                                                   &window);
    layout->addWidget(hub);
    window.resize(1280, 900);
    window.show();
    const auto controller = container.read(saleshistory::invoiceLookupControllerProvider(
        saleshistory::InvoiceLookupParams{democafe::ownerId, democafe::firstStoreId}));
    // The hub's own first search.
    QElapsedTimer waited;
    waited.start();
    while ((!hub->showsOwnRange() || controller->state().isLoading) && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    auto *tabs = hub->findChild<QTabBar *>(QStringLiteral("invoiceHubTabs"));
    for (auto _ : state) {
        testsupport::runTask(controller->searchInvoices(), 120000);
        if (hub->lookupTab()->model()->rowCount() != 20000 || hub->reportTab()->figures().count != 20000)
            state.SkipWithError("not every invoice was shown");
        tabs->setCurrentIndex(1);
        window.repaint();
        tabs->setCurrentIndex(0);
        window.repaint();
    }
}

} // namespace

BENCHMARK(BM_Invoices_ReplyToRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invoices_ReplyToSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invoices_Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dashboard_ReplyToPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceHub_ReplyToPainted)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench::runBenchmarks<QApplication>(argc, argv); }
