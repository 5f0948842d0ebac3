// The product list from a reply to the painted page: the search request of one load over real
// HTTP to the fake back office on 127.0.0.1 (same process, same event loop), the 500 rows read,
// the cards built and laid out, and the window painted. 500 is the most one load shows.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_product_list
//
// Every iteration loads a catalog other than the last one, so the cards are built anew each time.
// BM_ProductList_SearchOnly is the request and the reading of the rows without the screen,
// BM_ProductList_Paint the painting of the shown list alone.

#include "bench_fixtures.h"
#include "bench_owner_session.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/presentation/screens/product_list_screen.h"
#include "features/products/presentation/widgets/product_card.h"

#include <QApplication>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace qev;

namespace {

// The demo café's owner in the first store, and a desktop window showing the product list.
struct ListFixture {
    explicit ListFixture(int products) : count(products) {
        catalogs[0] = posseed::generatedProducts(products, 1);
        catalogs[1] = posseed::generatedProducts(products, 100001);

        session.container->attachTo(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new ProductListScreen(false);
        layout->addWidget(screen);
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();
    }

    // One load of the other catalog, until the window has been painted with it.
    void loadOther() {
        next = 1 - next;
        session.store().products = catalogs[next];
        testsupport::runTask(screen->load(QString()), 60000);
        benchmark::DoNotOptimize(window.grab());
    }

    int count;
    bench::OwnerSession session;
    QWidget window;
    ProductListScreen *screen = nullptr;
    QList<QJsonObject> catalogs[2];
    int next = 1;
};

ListFixture &fixture(int products) {
    static std::map<int, ListFixture *> fixtures;
    ListFixture *&slot = fixtures[products];
    if (!slot) slot = &bench::holdUntilExit(std::make_unique<ListFixture>(products));
    return *slot;
}

void BM_ProductList_ReplyToPaintedList(benchmark::State &state) {
    ListFixture &f = fixture(int(state.range(0)));
    for (auto _ : state) f.loadOther();
    if (f.screen->cards().size() != f.count) state.SkipWithError("the list did not show every product");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The share of the request and of reading the rows, without the screen.
void BM_ProductList_SearchOnly(benchmark::State &state) {
    ListFixture &f = fixture(int(state.range(0)));
    const auto source = f.session.container->read(productRemoteDataSourceProvider);
    for (auto _ : state) {
        const QList<ProductDto> rows = testsupport::runTask(
            source->searchProductsCatalog(democafe::ownerId, democafe::accountId, democafe::firstStoreId, QString()),
            60000);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_ProductList_Paint(benchmark::State &state) {
    ListFixture &f = fixture(int(state.range(0)));
    f.loadOther();
    for (auto _ : state) benchmark::DoNotOptimize(f.window.grab());
}

} // namespace

BENCHMARK(BM_ProductList_ReplyToPaintedList)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProductList_SearchOnly)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductList_Paint)->Arg(500)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench::runBenchmarks<QApplication>(argc, argv); }
