// The favourite menu editor's two hot paths.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_store_setup
//
// BM_SlotPickerFilter: the slot picker's search over 5,000 products and 500 discounts, one call
// per key press of a cashier typing a name (the products' list, then the discounts'). The rows
// and their search keys are built once, when the picker opens (BM_SlotPickerOpen).
// BM_MenuGridAfterSave: the 25 slots shown again from a group's reloaded items and the grid
// painted, as after every slot change.

#include "bench_fixtures.h"
#include "features/settings/domain/favourite_menu_slots.h"
#include "features/settings/domain/slot_picker_catalog.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"

#include <QApplication>
#include <QJsonObject>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qev;

namespace {

QList<PosProduct> products(int count) {
    static const char *const names[] = {"Cà phê", "Trà", "Trà sữa", "Sinh tố", "Nước ép", "Bánh", "Sữa chua"};
    static const char *const flavours[] = {"đào", "vải", "dâu", "xoài", "bơ", "matcha", "caramel", "ô long"};
    QList<PosProduct> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        PosProduct p;
        p.productId = QString::number(i + 1);
        p.productCode = QStringLiteral("SP%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        p.productName = QStringLiteral("%1 %2 %3")
                            .arg(QString::fromUtf8(names[i % 7]), QString::fromUtf8(flavours[(i / 7) % 8]))
                            .arg(i + 1);
        list.append(p);
    }
    return list;
}

QList<PosDiscount> discounts(int count) {
    QList<PosDiscount> list;
    for (int i = 0; i < count; ++i) {
        PosDiscount d;
        d.id = QString::number(i + 1);
        d.name = QStringLiteral("Giảm giá %1").arg(i + 1);
        d.value = (i % 50) + 0.5;
        list.append(d);
    }
    return list;
}

const SlotPickerCatalog &catalog() {
    static const SlotPickerCatalog shared(products(5000), discounts(500));
    return shared;
}

void BM_SlotPickerOpen(benchmark::State &state) {
    const QList<PosProduct> p = products(5000);
    const QList<PosDiscount> d = discounts(500);
    for (auto _ : state) {
        SlotPickerCatalog built(p, d);
        benchmark::DoNotOptimize(&built);
    }
}

void BM_SlotPickerFilter(benchmark::State &state) {
    const bool discountsList = state.range(0) == 1;
    const QString typed = discountsList ? QStringLiteral("giảm giá 12") : QStringLiteral("trà sữa matcha");
    const SlotPickerCatalog &rows = catalog();
    int key = 0;
    for (auto _ : state) {
        // One key press: the text typed so far.
        key = key % typed.size() + 1;
        const std::vector<int> shown = rows.filter(discountsList, typed.left(key));
        benchmark::DoNotOptimize(shown.data());
    }
}

void BM_MenuGridAfterSave(benchmark::State &state) {
    SetupTileGrid grid;
    grid.setCount(favouritemenu::kSlotCount);
    grid.resize(900, 600);
    grid.show();
    QList<QJsonObject> items;
    for (int slot = 0; slot < favouritemenu::kSlotCount; slot += 2)
        items.append(
            favouritemenu::newItem(QString::number(slot), false, slot, QStringLiteral("Cà phê sữa %1").arg(slot)));
    for (auto _ : state) {
        const QList<std::optional<QJsonObject>> slots = favouritemenu::shownBySlot(items);
        for (int slot = 0; slot < favouritemenu::kSlotCount; ++slot) {
            if (slots[slot]) grid.tile(slot)->showItem(slots[slot]->value("item_name").toString());
            else grid.tile(slot)->showEmpty(QStringLiteral("Ô trống"));
        }
        benchmark::DoNotOptimize(grid.grab());
    }
}

} // namespace

BENCHMARK(BM_SlotPickerOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlotPickerFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuGridAfterSave)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return bench::runBenchmarks<QApplication>(argc, argv); }
