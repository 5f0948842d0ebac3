// The sale screen over a 5,000-product store, in a 1280 × 800 desktop window (offscreen, the same
// painting as on screen), the catalog loaded from the fake back office on 127.0.0.1.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_table_pos
//
// BM_TablePos_TileToConfigurator: a tap on a product tile until the configurator is painted.
// BM_TablePos_AcceptToLine: "Thêm vào đơn" with the configurator's defaults until the new line is
//   painted in the order panel (4 lines already there). The save to the back office is left out:
//   the fake holds the order's create unanswered.
// Together they are a tile tap through the configurator to the line in the panel, less the time
// the cashier looks at the configurator.
// BM_TablePos_SearchKeystroke: one key in the search box (a digit, then Backspace) until the
//   filtered grid is painted.
// BM_TablePos_ScrollFrame: the grid scrolled from top to bottom by one wheel step (120 px) a
//   frame, each frame painted; max_ms is the slowest frame of the run.
// Each run also counts the widgets inside the grid's viewport (tile_widgets): the tiles are
// painted, so there are none.

#include "backoffice/fake_fault.h"
#include "bench_owner_session.h"
#include "common_widgets/dialogs.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/screens/adaptive_table_pos_screen.h"
#include "features/pos/presentation/screens/table_pos_large_form.h"
#include "features/pos/presentation/widgets/area_tables_view.h"
#include "features/pos/presentation/widgets/order_summary_panel.h"
#include "features/pos/presentation/widgets/product_configurator.h"
#include "features/pos/presentation/widgets/product_tile_grid.h"
#include "features/pos/presentation/widgets/products_grid.h"

#include "bench_fixtures.h"
#include "bench_widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace qev;

namespace {

constexpr int kProducts = 5000;

using bench::click;
using bench::waitFor;

void key(QWidget *widget, int code, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

struct SaleScreen {
    SaleScreen()
        : session([](FakeState &state) {
              state.feature<FakePosData>().store(democafe::firstStoreId) = posseed::largeCatalogStore(
                  democafe::firstStoreId, kProducts);
          }) {
        session.container->attachTo(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new AdaptiveTablePosScreen(*session.container);
        layout->addWidget(screen);
        window.resize(1280, 800);
        window.show();
        ok = waitFor([&] { return form() && form()->findChild<TableTile *>(); });
        // A table, then its products.
        auto *tile = form()->findChild<TableTile *>();
        click(tile);
        ok = ok && waitFor([&] {
                 ProductsGrid *g = grid();
                 return g && g->currentPage() && g->currentPage()->shownState() == "grid" &&
                        g->currentPage()->view()->gridModel()->entries().size() == kProducts;
             });
        // The order's writes never answer: what is measured is the screen's own work.
        session.fake.failAlways("POST", QStringLiteral("/api/order"), FakeFault::stall());
        session.fake.failAlways("PUT", QStringLiteral("/api/order/*"), FakeFault::stall());
        settle();
    }

    TablePosLargeForm *form() const { return screen->findChild<TablePosLargeForm *>(); }
    ProductsGrid *grid() const { return screen->findChild<ProductsGrid *>(); }
    ProductTileGridView *view() const { return grid()->currentPage()->view(); }
    OrderSummaryPanel *panel() const { return screen->findChild<OrderSummaryPanel *>(); }
    QLineEdit *search() const { return grid()->findChild<QLineEdit *>(QStringLiteral("productSearchField")); }
    // The configurator on screen (a closed one waits for its deletion hidden).
    ProductConfigurator *configurator() const {
        for (ProductConfigurator *shown : window.findChildren<ProductConfigurator *>())
            if (shown->isVisible()) return shown;
        return nullptr;
    }
    int lines() const { return int(panel()->lineCards().size()); }

    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        // Closed dialogs go with the next turn of the loop, which processEvents() does not make.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Paints the window now, as the next frame would.
    void paint() { window.repaint(); }

    int tileWidgets() const { return int(view()->viewport()->findChildren<QWidget *>().size()); }

    bench::OwnerSession session;
    QWidget window;
    AdaptiveTablePosScreen *screen = nullptr;
    bool ok = false;
};

SaleScreen &saleScreen() {
    static SaleScreen &s = bench::holdUntilExit(std::make_unique<SaleScreen>());
    return s;
}

// The screen, or none when it could not load (the benchmark is then skipped).
SaleScreen *loadedScreen(benchmark::State &state) {
    SaleScreen &s = saleScreen();
    if (s.ok) return &s;
    state.SkipWithError("the sale screen did not load");
    return nullptr;
}

void reportTiles(benchmark::State &state, SaleScreen &s) {
    state.counters["tile_widgets"] = s.tileWidgets();
    state.counters["products"] = double(s.view()->gridModel()->entries().size());
}

// Four lines in the order, as at a busy table, and the window painted.
void prepareOrder(SaleScreen &s) {
    SaleOrderController *controller = s.screen->controller();
    controller->clearOrderAfterPayment();
    for (int i = 0; i < 4; ++i) {
        PosOrderItem line;
        line.productId = QString::number(i);
        line.productName = QStringLiteral("Món %1").arg(i);
        line.unitName = QStringLiteral("Ly");
        line.unitPrice = 25000;
        line.quantity = 1;
        startDetached(controller->handleProductAdded(line), QStringLiteral("bench"));
    }
    s.settle();
    s.paint();
}

QPoint tileAt(SaleScreen &s) { return s.view()->visualRect(s.view()->model()->index(2, 3)).center(); }

void BM_TablePos_TileToConfigurator(benchmark::State &state) {
    SaleScreen *loaded = loadedScreen(state);
    if (!loaded) return;
    SaleScreen &s = *loaded;
    for (auto _ : state) {
        state.PauseTiming();
        if (ProductConfigurator *open = s.configurator()) closeModal(open);
        s.settle();
        s.paint();
        state.ResumeTiming();

        click(s.view()->viewport(), tileAt(s));
        waitFor([&] { return s.configurator() != nullptr; });
        s.paint();
    }
    reportTiles(state, s);
}

void BM_TablePos_AcceptToLine(benchmark::State &state) {
    SaleScreen *loaded = loadedScreen(state);
    if (!loaded) return;
    SaleScreen &s = *loaded;
    for (auto _ : state) {
        state.PauseTiming();
        prepareOrder(s);
        const int before = s.lines();
        click(s.view()->viewport(), tileAt(s));
        waitFor([&] { return s.configurator() != nullptr; });
        s.paint();
        QPushButton *add = s.configurator()->findChild<QPushButton *>(QStringLiteral("configuratorAddButton"));
        state.ResumeTiming();

        click(add);
        waitFor([&] { return s.lines() == before + 1; });
        s.paint();
    }
    reportTiles(state, s);
}

void BM_TablePos_SearchKeystroke(benchmark::State &state) {
    SaleScreen *loaded = loadedScreen(state);
    if (!loaded) return;
    SaleScreen &s = *loaded;
    s.search()->clear();
    s.search()->setFocus();
    bool typed = false;
    for (auto _ : state) {
        // "7" narrows 5,000 products to those whose name or code holds it; Backspace brings them all back.
        if (typed) {
            key(s.search(), Qt::Key_Backspace, QString());
        } else {
            key(s.search(), Qt::Key_7, QStringLiteral("7"));
        }
        typed = !typed;
        s.view()->viewport()->repaint();
    }
    s.search()->clear();
    reportTiles(state, s);
}

void BM_TablePos_ScrollFrame(benchmark::State &state) {
    SaleScreen *loaded = loadedScreen(state);
    if (!loaded) return;
    SaleScreen &s = *loaded;
    QScrollBar *bar = s.view()->verticalScrollBar();
    bar->setValue(0);
    s.paint();
    double slowest = 0;
    int frames = 0;
    QElapsedTimer frame;
    for (auto _ : state) {
        frame.start();
        bar->setValue(bar->value() >= bar->maximum() ? 0 : std::min(bar->maximum(), bar->value() + 120));
        s.view()->viewport()->repaint();
        slowest = std::max(slowest, frame.nsecsElapsed() / 1e6);
        ++frames;
    }
    state.counters["max_ms"] = slowest;
    state.counters["rows"] = s.view()->model()->rowCount();
    reportTiles(state, s);
}

} // namespace

BENCHMARK(BM_TablePos_TileToConfigurator)->Unit(benchmark::kMillisecond)->MinTime(2);
// Every iteration leaves one create unanswered on the fake: a fixed count keeps them few.
BENCHMARK(BM_TablePos_AcceptToLine)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TablePos_SearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TablePos_ScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv) { return bench::runBenchmarks<QApplication>(argc, argv); }
