// Loading the sale screen's whole catalog from the fake back office on 127.0.0.1 (same process,
// same event loop): pages of 1000 products over real HTTP through the account's REST client,
// rows read into products, de-duplicated by id and sorted by name. 5,000 products is a large
// café or shop; 50,000 is the most the catalog fetch takes (50 pages).
//
//   build/bench/bench_pos_catalog
//
// BM_Catalog_Load runs without the API log, BM_Catalog_LoadWithApiLog with the log written as
// the application writes it (every page's reply goes into the day's JSON log). BM_Catalog_Read
// and BM_Catalog_Sort show the share of reading rows and of sorting, without the network.

#include "bench_fixtures.h"
#include "bench_owner_session.h"
#include "features/pos/presentation/providers/pos_product_rows.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

using namespace qev;

namespace {

// The demo café's owner signed in against a fake back office whose first store sells `products`
// generated products.
struct CatalogFixture {
    CatalogFixture(int products, bool apiLog)
        : session(
              [products](FakeState &state) {
                  state.feature<FakePosData>().store(democafe::firstStoreId).products = posseed::generatedProducts(
                      products);
              },
              apiLog) {}

    QList<PosProduct> load() {
        session.container->invalidate(posProductsProvider);
        return testsupport::runTask(session.container->future(posProductsProvider), 300000);
    }

    bench::OwnerSession session;
};

CatalogFixture &fixture(int products, bool apiLog) {
    static std::map<std::pair<int, bool>, CatalogFixture *> fixtures;
    CatalogFixture *&slot = fixtures[{products, apiLog}];
    if (!slot) slot = &bench::holdUntilExit(std::make_unique<CatalogFixture>(products, apiLog));
    return *slot;
}

void runLoad(benchmark::State &state, bool apiLog) {
    const int count = int(state.range(0));
    CatalogFixture &f = fixture(count, apiLog);
    qsizetype loaded = 0;
    for (auto _ : state) {
        const QList<PosProduct> products = f.load();
        loaded = products.size();
        benchmark::DoNotOptimize(products.data());
    }
    if (loaded != count) state.SkipWithError("the catalog did not load in full");
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(
        QStringLiteral("%1 products, %2 requests").arg(loaded).arg(std::min(count / 1000 + 1, 50)).toStdString());
}

void BM_Catalog_Load(benchmark::State &state) { runLoad(state, false); }
void BM_Catalog_LoadWithApiLog(benchmark::State &state) { runLoad(state, true); }

void BM_Catalog_Read(benchmark::State &state) {
    const QList<QJsonObject> rows = posseed::generatedProducts(int(state.range(0)));
    for (auto _ : state) {
        QList<PosProduct> products;
        products.reserve(rows.size());
        for (const QJsonObject &row : rows)
            products.append(posproductrows::productFromApiRow(row, QStringLiteral("https://api.havero.vn")));
        benchmark::DoNotOptimize(products.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Catalog_Sort(benchmark::State &state) {
    QList<PosProduct> shuffled;
    for (const QJsonObject &row : posseed::generatedProducts(int(state.range(0))))
        shuffled.append(PosProduct::fromJson(row));
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    for (auto _ : state) {
        state.PauseTiming();
        QList<PosProduct> products = shuffled;
        state.ResumeTiming();
        posproductrows::sortByProductName(products);
        benchmark::DoNotOptimize(products.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_Catalog_Load)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Catalog_LoadWithApiLog)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Catalog_Read)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Catalog_Sort)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench::runBenchmarks<QCoreApplication>(argc, argv); }
