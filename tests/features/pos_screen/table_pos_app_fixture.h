#pragma once

// The whole app (root, router, main layout, sale screen) over the demo café's back office, with
// its owner signed in and working in the first store (tables "Bàn 1" to "Bàn 6" in "Tầng 1").

#include "event_wait.h"
#include "../initialization/sign_in_fixture.h"
#include "backoffice/pos_store_data.h"
#include "core/account/account_providers.h"
#include "core/sync/sync_lock.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/screens/adaptive_table_pos_screen.h"
#include "features/pos/presentation/screens/table_pos_large_form.h"
#include "features/pos/presentation/widgets/area_tables_view.h"
#include "features/pos/presentation/widgets/order_summary_panel.h"
#include "features/pos/presentation/widgets/product_configurator.h"
#include "features/pos/presentation/widgets/product_tile_grid.h"
#include "features/pos/presentation/widgets/products_grid.h"
#include "features/printing/data/print_settings_providers.h"

#include "layout_check.h"
#include "run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace qev {

namespace testsupport {

struct TablePosApp {
    SignInApp s;

    // A payment sets off a push of the outbox in the background. It ends before the app goes:
    // its requests would otherwise be dropped with the app's clients, and the steps waiting on
    // them would never end (the sanitizers report them as leaks).
    ~TablePosApp() {
        if (!s.app || !s.f.container) return;
        const std::optional<AccountSession> session = s.f.container->read(sessionManagerProvider)->currentSession();
        if (!session) return;
        const QString account = session->config().accountKey;
        if (!waitUntil([&] { return !SyncLock::processWide()->isHeld(account); }, 10000))
            qWarning("A sync cycle was still running when the app closed");
    }

    static inline const QString firstArea = QStringLiteral("101001");
    static QString tableId(int number) { return QString::number(101100 + number); }

    // Starts the app at `width`, signs the owner in and chooses the first store.
    void start(int width = 1280, int height = 800, std::vector<Override> extra = {}) {
        s.start(width, height, std::move(extra));
        s.signIn(s.f.credentials.ownerUserName, s.f.credentials.ownerPassword);
        QEV_TRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/initialization"), 20000);
        QEV_TRY_VERIFY(s.find<StoreCard>(QStringLiteral("storeCard_0")) &&
                    s.find<StoreCard>(QStringLiteral("storeCard_0"))->isVisible());
        QTest::mouseClick(s.find<StoreCard>(QStringLiteral("storeCard_0")), Qt::LeftButton);
        QEV_TRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/home"), 20000);
    }
    // start(), then the sale screen.
    void open(int width = 1280, int height = 800, std::vector<Override> extra = {}) {
        start(width, height, std::move(extra));
        s.app->router()->go(QStringLiteral("/table-pos"));
        QEV_TRY_VERIFY(screen());
    }

    void resize(int width, int height = 800) {
        s.app->resize(width, height);
        settleLayout();
    }

    // No receipt after a payment: a test reads the payment's own message, which a print message
    // would follow.
    void withoutReceiptPrint() {
        const auto container = s.f.container.get();
        const QString account = container->read(sessionManagerProvider)->currentSession()->config().accountKey;
        runTask(container->read(invoicePrintSettingsStorageProvider)
                    ->save(account, InvoicePrintSettingsSnapshot{}.copyWith({}, {}, false)));
    }

    PosStoreData &store(int id = democafe::firstStoreId) { return s.f.fake.state().feature<FakePosData>().store(id); }
    FakeBackOffice &fake() { return s.f.fake; }

    template<typename T>
    T *shown(const QString &name = QString()) const {
        for (T *widget : s.app->findChildren<T *>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    AdaptiveTablePosScreen *screen() const { return shown<AdaptiveTablePosScreen>(); }
    SaleOrderController *controller() const { return screen() ? screen()->controller() : nullptr; }
    TablePosLargeForm *form() const { return shown<TablePosLargeForm>(); }
    OrderSummaryPanel *panel() const { return shown<OrderSummaryPanel>(); }
    ProductsGrid *grid() const { return shown<ProductsGrid>(); }
    QLineEdit *search() const { return shown<QLineEdit>(QStringLiteral("productSearchField")); }
    ProductTileGridView *gridView() const {
        ProductsGrid *g = grid();
        return g && g->currentPage() ? g->currentPage()->view() : nullptr;
    }
    ProductConfigurator *configurator() const { return shown<ProductConfigurator>(); }
    // The table's tile, shown or not (the tables tab may be hidden).
    TableTile *tile(int number) const {
        return s.app->findChild<TableTile *>(QStringLiteral("tableTile_") + tableId(number));
    }

    // The form shows the tables of the first area.
    [[nodiscard]] bool waitForTables() const {
        return waitUntil(
            [&] { return form() && form()->body() == TablePosLargeForm::Body::withTables && tile(1); }, 15000);
    }
    // The catalog's current tab shows its grid.
    [[nodiscard]] bool waitForGrid() const {
        return waitUntil(
            [&] { return grid() && grid()->currentPage() && grid()->currentPage()->shownState() == "grid"; }, 15000);
    }

    // Types into the search box as a keyboard would; letters Qt Test cannot send are inserted.
    void type(const QString &text) {
        QLineEdit *box = search();
        QVERIFY(box);
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(box, ch.toLatin1());
            } else {
                box->insert(QString(ch));
            }
        }
    }

    // The names of the products the current tab shows, in cell order (empty slots left out).
    QStringList gridNames() const {
        QStringList names;
        if (ProductTileGridView *view = gridView())
            for (const int entry : view->gridModel()->entries())
                if (entry >= 0) names << view->gridModel()->catalog()->product(entry).productName;
        return names;
    }
    // Clicks the tile of the product named `name` in the current tab.
    void clickProduct(const QString &name) {
        ProductTileGridView *view = gridView();
        QVERIFY(view);
        int index = -1;
        for (const int entry : view->gridModel()->entries())
            if (entry >= 0 && view->gridModel()->catalog()->product(entry).productName == name) index = entry;
        QVERIFY2(index >= 0, qPrintable(name));
        const QModelIndex cell = view->cellOf(index);
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }
    void clickTile(int number) {
        QEV_TRY_VERIFY(tile(number) && tile(number)->isVisible());
        QTest::mouseClick(tile(number), Qt::LeftButton);
    }
    // open(), then the table's products.
    void openAtTable(int number, int width = 1280) {
        open(width);
        QVERIFY(waitForTables());
        clickTile(number);
        QVERIFY(waitForGrid());
    }
    // Adds the product with the configurator's defaults and waits for its line in the panel.
    void addProduct(const QString &name) {
        const qsizetype before = panelLines().size();
        clickProduct(name);
        QEV_TRY_VERIFY(configurator());
        QTest::mouseClick(inConfigurator<QPushButton>(QStringLiteral("configuratorAddButton")), Qt::LeftButton);
        QEV_TRY_COMPARE(panelLines().size(), before + 1);
    }

    template<typename T = QWidget>
    T *inConfigurator(const QString &name) const {
        return configurator() ? configurator()->findChild<T *>(name) : nullptr;
    }

    QStringList panelLines() const { return cardLines(panel()); }
    // The lines of an order panel as "name | subtitle | quantity | total".
    static QStringList cardLines(OrderSummaryPanel *p) {
        QStringList lines;
        if (p)
            for (OrderLineCard *card : p->lineCards())
                lines << card->findChild<QLabel *>(QStringLiteral("orderLineName"))->text() + QStringLiteral(" | ") +
                             card->findChild<QLabel *>(QStringLiteral("orderLineSubtitle"))->text() +
                             QStringLiteral(" | ") +
                             card->findChild<QLabel *>(QStringLiteral("orderLineQuantity"))->text() +
                             QStringLiteral(" | ") +
                             card->findChild<QLabel *>(QStringLiteral("orderLineTotal"))->text();
        return lines;
    }
    QString panelTableName() const {
        auto *label = panel() ? panel()->findChild<QLabel *>(QStringLiteral("orderPanelTableName")) : nullptr;
        return label ? label->text() : QString();
    }

    QList<FakeRequest> creates() { return fake().requestsTo("POST", QStringLiteral("/api/order")); }
    // The stored orders of a table.
    QList<QJsonObject> ordersOfTable(int number) {
        QList<QJsonObject> found;
        for (const QJsonObject &order : store().orders)
            if (order.value("table_id").toInteger() == tableId(number).toLongLong()) found << order;
        return found;
    }
};

} // namespace testsupport

} // namespace qev
