// The report lookup tab with 10 000 invoices over two weeks: what one keystroke in its search
// field costs.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_report_lookup
//
// BM_LookupRows_Index reads the search keys of every row (once per loaded result);
// BM_LookupKeystroke_Search the search of one keystroke ("hd0012") over the indexed rows;
// BM_LookupKeystroke_SearchAndGroup that search and the grouping of the kept rows by day, as the
// tab does on every keystroke; BM_LookupKeystroke_AllRows the grouping of every row (the search
// field emptied); BM_LookupTab_Keystroke the tab's whole rebuild after a keystroke, over the fake
// back office's payment lookup, laid out and painted in a 1280 × 900 window.

#include "backoffice/report_fake_data.h"
#include "bench_fixtures.h"
#include "bench_owner_session.h"
#include "common_widgets/icon_line_edit.h"
#include "features/reports/domain/services/report_lookup_helpers.h"
#include "features/reports/domain/services/report_lookup_tab_model.h"
#include "features/reports/presentation/widgets/report_lookup_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QJsonObject>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace qev;

namespace {

constexpr int kRows = 10000;
const QDate kFirstDay(2024, 3, 1);
const QDate kLastDay(2024, 3, 14);

const char *const kCustomers[] = {"Lê Hoa", "Trần Minh An", "", "Phạm Thu Hà", "Nguyễn Văn Bình"};

// Payment lookup rows as the back office sends them: numbers partly as text, some without a
// customer, a few without an invoice code.
QList<QJsonObject> lookupRows() {
    QList<QJsonObject> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const QDateTime at(kFirstDay.addDays(i % 14), QTime(7 + i % 14, i % 60, (i * 7) % 60));
        QJsonObject row{{"invoice_id", i + 1},
                        {"invoice_date", at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                        {"customer_name", QString::fromUtf8(kCustomers[i % 5])},
                        {"invoice_full_name", QStringLiteral("Nguyễn Thu Hà")},
                        {"payment_type_id", QString::number(1 + i % 3)},
                        {"pay_amount", QString::number(25000 + 1000 * (i % 40))},
                        {"tax_amount", 2000}};
        if (i % 97 != 0) row.insert("invoice_code", QStringLiteral("HD%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        rows << row;
    }
    return rows;
}

const QList<QJsonObject> &rows() {
    static const QList<QJsonObject> r = lookupRows();
    return r;
}

void BM_LookupRows_Index(benchmark::State &state) {
    for (auto _ : state) {
        const ReportLookupRows indexed(ReportLookupKind::payment, rows());
        benchmark::DoNotOptimize(indexed.rows().size());
    }
}

void BM_LookupKeystroke_Search(benchmark::State &state) {
    const ReportLookupRows indexed(ReportLookupKind::payment, rows());
    for (auto _ : state) benchmark::DoNotOptimize(indexed.matching(QStringLiteral("hd0012")).size());
}

void BM_LookupKeystroke_SearchAndGroup(benchmark::State &state) {
    const ReportLookupRows indexed(ReportLookupKind::payment, rows());
    for (auto _ : state) {
        const QList<ReportLookupDateGroup> groups = groupRowsByInvoiceDate(indexed.matching(QStringLiteral("hd0012")));
        benchmark::DoNotOptimize(groups.size());
    }
}

void BM_LookupKeystroke_AllRows(benchmark::State &state) {
    const ReportLookupRows indexed(ReportLookupKind::payment, rows());
    for (auto _ : state) {
        const QList<ReportLookupDateGroup> groups = groupRowsByInvoiceDate(indexed.matching(QString()));
        if (groups.size() != 14) state.SkipWithError("the rows are not in 14 days");
        benchmark::DoNotOptimize(groups.size());
    }
}

// The same 10 000 invoices as sales behind the fake back office's lookup.
void addSales(FakeState &state) {
    FakeReportData &data = state.feature<FakeReportData>();
    for (int i = 0; i < kRows; ++i) {
        FakeReportSale sale;
        sale.invoiceId = QString::number(i + 1);
        sale.at = QDateTime(kFirstDay.addDays(i % 14), QTime(7 + i % 14, i % 60, (i * 7) % 60));
        sale.locationId = int(democafe::firstStoreId);
        sale.productName = QStringLiteral("Cà phê sữa đá");
        sale.amount = 25000 + 1000 * (i % 40);
        sale.taxPercent = 8;
        sale.paymentType = 1 + i % 3;
        sale.staffName = QStringLiteral("Nguyễn Thu Hà");
        sale.customerName = QString::fromUtf8(kCustomers[i % 5]);
        data.add(democafe::accountId, sale);
    }
}

void settle() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// One keystroke in the search field (the fake's codes run HD1 … HD10000: "hd1", 1 112 rows kept,
// becomes "hd12", 111 rows): the search, the grouping, the rows' widgets built anew, laid out and
// painted.
void BM_LookupTab_Keystroke(benchmark::State &state) {
    static bench::OwnerSession *session = &bench::holdUntilExit(std::make_unique<bench::OwnerSession>(addSales));
    const ReportScreenParams params{QStringLiteral("payment-methods"), democafe::ownerId, democafe::firstStoreId,
                                    kFirstDay, kLastDay};
    QWidget window;
    window.resize(1280, 900);
    auto *tab = new ReportGroupedLookupTab(*session->container, paymentLookupTab(params), {}, &window);
    tab->resize(window.size());
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!tab->findChild<QWidget *>(QStringLiteral("reportLookupList")) && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!tab->findChild<QWidget *>(QStringLiteral("reportLookupList"))) {
        state.SkipWithError("the lookup did not load");
        return;
    }
    if (tab->findChildren<QWidget *>(QStringLiteral("reportLookupRow")).size() != kRows) {
        state.SkipWithError("not every invoice was shown");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        tab->searchField()->setText(QStringLiteral("hd1"));
        settle();
        state.ResumeTiming();
        tab->searchField()->setText(QStringLiteral("hd12"));
        settle();
        window.repaint();
    }
    state.counters["rows kept"] =
        double(tab->findChildren<QWidget *>(QStringLiteral("reportLookupRow"), Qt::FindChildrenRecursively).size());
}

} // namespace

BENCHMARK(BM_LookupRows_Index)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupKeystroke_Search)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupKeystroke_SearchAndGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupKeystroke_AllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupTab_Keystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) { return bench::runBenchmarks<QApplication>(argc, argv); }
