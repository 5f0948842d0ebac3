#include "mobile_app_fixture.h"
#include "test_registry.h"

#include "core/utils/number_formatter.h"
#include "features/pos/domain/models/order_totals.h"
#include "features/pos/presentation/providers/pos_providers.h"

using namespace qev;
using namespace testsupport;

// The sale screen's phone form through the whole app against the fake back office: its frame
// (titles, menu, pay bar, search row, bottom bar), the tables pane, the calculator, the filter
// sheets, and what it keeps in the controller across a change of width.
class TablePosMobileAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From no table to a table with a calculator line: the title, the menu, the pay bar and the
    // search row follow the order and the pane.
    void frameFollowsTheOrderAndThePane() {
        MobilePosApp app;
        app.openAtTables();
        QCOMPARE(app.mobile()->shownPane(), 0);
        QCOMPARE(app.title(), QString("Chưa chọn bàn [0]"));
        QVERIFY(!app.menuButton()->isEnabled());
        QCOMPARE(app.payBar()->text(), QString("THANH TOÁN 0"));
        QVERIFY(app.payBar()->isEnabled());
        QVERIFY(app.barsShown());
        QCOMPARE(app.mobileSearch()->placeholderText(), QString("Tìm kiếm"));

        // A table: its products follow.
        app.clickTile(2);
        QTRY_COMPARE(app.mobile()->shownPane(), 1);
        QCOMPARE(app.title(), QString("Bàn 2 — Tầng 1 [0]"));
        QVERIFY(app.menuButton()->isEnabled());
        QCOMPARE(app.mobile()->orderMenuEntries(), QStringList({"Ghi chú đơn", "Chuyển bàn", "Phụ thu", "Hủy đơn"}));
        QVERIFY(app.barsShown());

        app.tapNav(2);
        QVERIFY(!app.barsShown());
        app.calculatorName()->setText("Phí ship");
        app.keys("15000");
        app.key("add");
        QTRY_COMPARE(app.title(), QString("Bàn 2 — Tầng 1 [1]"));
        const OrderTotals lineOnly = app.controller()->currentTotals();
        QCOMPARE(app.payBar()->text(), "THANH TOÁN " + NumberFormatter::formatNumber(lineOnly.grandTotal));
        // A surcharge, with the store's tax, is part of what the bar names: the amount the
        // payment will ask, not the lines' sum.
        app.controller()->applyOrderSurcharge(5000, 0);
        const double due = app.controller()->currentTotals().grandTotal;
        QCOMPARE(due, lineOnly.grandTotal + 5000);
        QCOMPARE(app.payBar()->text(), "THANH TOÁN " + NumberFormatter::formatNumber(due));
        QCOMPARE(app.payBar()->accessibleName(), app.payBar()->text());
        app.tapNav(3);
        QVERIFY(!app.barsShown());
        app.tapNav(0);
        QVERIFY(app.barsShown());
        QTRY_VERIFY(app.tile(2)->inUse());
        QVERIFY(app.tile(2)->isSelected());
        QVERIFY(!app.tile(1)->isSelected());

        // The line reached the back office as typed on the calculator.
        QTRY_COMPARE(app.ordersOfTable(2).size(), 1);
        const QJsonArray details = app.ordersOfTable(2).first().value("details").toArray();
        QCOMPARE(details.size(), 1);
        const QJsonObject line = details.first().toObject();
        QCOMPARE(line.value("product_name").toString(), QString("Phí ship"));
        QCOMPARE(line.value("unit_name").toString(), QString("Món"));
        QCOMPARE(line.value("quantity").toDouble(), 1.0);
        QCOMPARE(line.value("description").toString(), QString("Nhập từ bảng tính"));
    }

    // The header's menu: its entries, 48 px each, run the order's actions.
    void orderMenu() {
        MobilePosApp app;
        app.openAtTables();
        app.clickTile(4);
        QTRY_VERIFY(app.menuButton()->isEnabled());
        QTest::mouseClick(app.menuButton(), Qt::LeftButton);
        QWidget *menu = nullptr;
        QTRY_VERIFY((menu = app.shown<QWidget>("orderActionMenu")) != nullptr);
        QStringList entries;
        for (auto *entry : menu->findChildren<QPushButton *>()) {
            entries << entry->text();
            QCOMPARE(entry->height(), 48);
        }
        QCOMPARE(entries, QStringList({"Ghi chú đơn", "Chuyển bàn", "Phụ thu", "Hủy đơn"}));
        // "Hủy đơn" in the theme's error colour, the others in the text colour.
        QVERIFY(menu->findChild<QPushButton *>("orderMenuEntry_Hủy đơn")->styleSheet().contains("color"));
        QVERIFY(menu->findChild<QPushButton *>("orderMenuEntry_Phụ thu")->styleSheet().isEmpty());
        QTest::mouseClick(menu->findChild<QPushButton *>("orderMenuEntry_Phụ thu"), Qt::LeftButton);
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = app.shown<QWidget>("surchargeDialog")) != nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton *>("surchargeAmount_0"), Qt::LeftButton);
        QTRY_COMPARE(app.controller()->state().surchargeAmount(), 30000.0);
    }

    // The calculator's keys, its checks in order, and the line it adds.
    void calculator() {
        MobilePosApp app;
        app.openAtTables();
        app.tapNav(2);
        app.key("0");
        QCOMPARE(app.amount(), QString("0"));
        app.keys("500");
        QCOMPARE(app.amount(), QString("500"));
        app.keys("1234567890"); // 13 digits asked, 12 kept
        QCOMPARE(app.calculator()->digits(), QString("500123456789"));
        QCOMPARE(app.amount(), QString("500.123.456.789"));

        // No table: the first check, whatever the name and amount; the tables follow.
        app.calculatorName()->setText("Phí ship");
        app.key("add");
        QTRY_COMPARE(app.s.snackBarText(), QString("Vui lòng chọn bàn trước khi thêm sản phẩm."));
        QTRY_COMPARE(app.mobile()->shownPane(), 0);
        QCOMPARE(app.calculatorName()->text(), QString("Phí ship"));
        QCOMPARE(app.amount(), QString("500.123.456.789"));

        app.clickTile(3);
        QTRY_COMPARE(app.mobile()->shownPane(), 1);
        app.tapNav(2);
        // "C" clears the amount and keeps the name; so does the cross.
        app.key("C");
        QCOMPARE(app.amount(), QString("0"));
        QCOMPARE(app.calculatorName()->text(), QString("Phí ship"));
        app.keys("7");
        QTest::mouseClick(app.calculator()->findChild<QToolButton *>("calculatorClear"), Qt::LeftButton);
        QCOMPARE(app.amount(), QString("0"));
        QCOMPARE(app.calculatorName()->text(), QString("Phí ship"));

        // A blank name is reported before a zero amount; then the zero amount.
        app.calculatorName()->setText("   ");
        app.key("add");
        QTRY_COMPARE(app.s.snackBarText(), QString("Vui lòng nhập tên sản phẩm."));
        app.calculatorName()->setText("Phí ship");
        app.key("add");
        QTRY_COMPARE(app.s.snackBarText(), QString("Vui lòng nhập số tiền hợp lệ."));
        QVERIFY(app.controller()->state().orderItems().isEmpty());

        app.keys("25000");
        app.key("add");
        QTRY_COMPARE(app.controller()->state().orderItems().size(), 1);
        const PosOrderItem line = app.controller()->state().orderItems().first();
        QCOMPARE(line.productId, QString());
        QCOMPARE(line.productName, QString("Phí ship"));
        QCOMPARE(line.unitName, QString("Món"));
        QCOMPARE(line.unitPrice, 25000.0);
        QCOMPARE(line.quantity, 1);
        QCOMPARE(line.note, std::optional<QString>("Nhập từ bảng tính"));
        QCOMPARE(app.calculatorName()->text(), QString());
        QCOMPARE(app.amount(), QString("0"));
        QCOMPARE(app.mobile()->shownPane(), 2);
        QTRY_COMPARE(app.ordersOfTable(3).size(), 1);
    }

    // The query narrows by area or table name; the messages for what is left out.
    void tablesPaneSearch_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QString>("state");
        QTest::newRow("area name keeps its tables") << "sân v" << QStringList{"Sân 1", "Sân 2", "Sân 3"} << "tables";
        QTest::newRow("table names across areas, any case") << " BÀN 1" << QStringList{"Bàn 1", "Bàn 10"} << "tables";
        QTest::newRow("nothing matches") << "zzz" << QStringList{} << "message: Không có bàn khớp tìm kiếm.";
    }
    void tablesPaneSearch() {
        QFETCH(QString, query);
        QFETCH(QStringList, tiles);
        QFETCH(QString, state);
        MobilePosApp app;
        app.openAtTables();
        QTRY_COMPARE(app.tileNames().size(), 13);
        QCOMPARE(app.tablesPane()->areaHeaders(), QStringList({"TẦNG 1", "TẦNG 2", "SÂN VƯỜN"}));
        app.mobileSearch()->setText(query);
        QTRY_COMPARE(app.tablesPane()->shownState(), state);
        QCOMPARE(app.tileNames(), tiles);
        QCOMPARE(app.view().searchText, query);
    }

    // The area filter through its sheet: only that area, its tables alone asked for, the button
    // highlighted on the tables pane only, the messages with a filter, and "Tất cả khu vực".
    void areaFilter() {
        MobilePosApp app;
        // An area with no tables, shown at the till after the garden.
        app.store().areas.append(QJsonObject{{"area_id", "101009"},
                                             {"area_name", "Ban công"},
                                             {"position", 9},
                                             {"disp_status", "1"},
                                             {"location_id", 101}});
        app.store().tablesByArea.insert("101009", {});
        // The filter is set before the phone form first shows: the other areas are not asked for.
        app.open(1280);
        QVERIFY(app.waitForTables());
        MobileSaleView view = app.controller()->mobileView();
        view.areaFilterId = app.gardenArea;
        app.controller()->setMobileView(view);
        app.resize(400);
        QTRY_VERIFY(app.mobile() && app.tablesPane());
        QTRY_COMPARE(app.tileNames(), QStringList({"Sân 1", "Sân 2", "Sân 3"}));
        QVERIFY(app.fake().requestsTo("GET", "/api/area/" + app.secondArea + "/tables").isEmpty());
        QVERIFY(app.filterLit());
        app.tapNav(1);
        QVERIFY(!app.filterLit());
        app.tapNav(0);

        QWidget *sheet = app.openFilter("mobileAreaFilterSheet");
        QVERIFY(sheet);
        QVERIFY(sheet->findChild<QLabel *>("mobileFilterTitle")->text() == "Lọc khu vực");
        QCOMPARE(MobilePosApp::optionRows(sheet),
                 QStringList({"Tất cả khu vực", "Tầng 1", "Tầng 2", "Sân vườn ✓", "Ban công"}));
        app.chooseOption(sheet, "101009");
        QTRY_COMPARE(app.tablesPane()->shownState(), QString("message: Không có bàn trong khu vực đã chọn."));
        app.mobileSearch()->setText("zzz");
        QTRY_COMPARE(app.tablesPane()->shownState(), QString("message: Không có bàn khớp bộ lọc."));
        app.mobileSearch()->clear();

        sheet = app.openFilter("mobileAreaFilterSheet");
        QVERIFY(sheet);
        QCOMPARE(MobilePosApp::optionRows(sheet).last(), QString("Ban công ✓"));
        app.chooseOption(sheet, "all");
        QTRY_COMPARE(app.view().areaFilterId, std::nullopt);
        QVERIFY(!app.filterLit());
        QTRY_COMPARE(app.tileNames().size(), 13);
    }

    // One area's tables fail: the area is left out without a word, the others show.
    void anAreasTablesFail() {
        MobilePosApp app;
        app.fake().failAlways("GET", "/api/area/" + app.secondArea + "/tables",
                              FakeFault::status(500, R"({"success":false,"message":"Lỗi"})"));
        app.openAtTables();
        QTRY_COMPARE(app.tablesPane()->areaHeaders(), QStringList({"TẦNG 1", "SÂN VƯỜN"}));
        QCOMPARE(app.tablesPane()->shownState(), QString("tables"));
        QVERIFY(!app.tileNames().contains("Bàn 7"));
    }

    // Tables still loading: the progress indicator until one area has tables, then those while
    // the others load.
    void tablesWhileLoading() {
        MobilePosApp app;
        app.fake().failAlways("GET", "/api/area/*", FakeFault::stall());
        app.openMobile();
        QTRY_VERIFY(app.tablesPane());
        QTRY_COMPARE(app.fake().stalledCount(), 3);
        QCOMPARE(app.tablesPane()->shownState(), QString("loading"));
        // The garden's answer comes first.
        app.fake().clearFaults();
        app.fake().failAlways("GET", "/api/area/" + app.firstArea + "/tables", FakeFault::stall());
        app.fake().failAlways("GET", "/api/area/" + app.secondArea + "/tables", FakeFault::stall());
        app.s.f.container->invalidate(posTablesProvider(app.gardenArea));
        QTRY_COMPARE(app.tablesPane()->areaHeaders(), QStringList({"SÂN VƯỜN"}));
        QCOMPARE(app.tablesPane()->shownState(), QString("tables"));
        app.fake().clearFaults();
        app.fake().releaseStalled();
        QTRY_COMPARE(app.tablesPane()->areaHeaders(), QStringList({"TẦNG 1", "TẦNG 2", "SÂN VƯỜN"}));
    }

    // A store without any table: "Không có bàn."
    void noTableAnywhere() {
        MobilePosApp app;
        for (auto it = app.store().tablesByArea.begin(); it != app.store().tablesByArea.end(); ++it) it->clear();
        app.openMobile();
        QTRY_VERIFY(app.tablesPane());
        QTRY_COMPARE(app.tablesPane()->shownState(), QString("message: Không có bàn."));
    }

    // Two tiles a row of (w − 24 − 10) / 2, the chosen table drawn selected.
    void tileSize() {
        MobilePosApp app;
        app.openAtTables(390);
        // Three tables fit without scrolling.
        MobileSaleView view = app.view();
        view.areaFilterId = app.gardenArea;
        app.controller()->setMobileView(view);
        QTRY_COMPARE(app.tileNames(), QStringList({"Sân 1", "Sân 2", "Sân 3"}));
        settleLayout();
        QCOMPARE(app.tablesPane()->width(), 390);
        const QList<TableTile *> tiles = app.tablesPane()->tiles();
        for (TableTile *tile : tiles) QCOMPARE(tile->size(), QSize(178, 178));
        QCOMPARE(tiles.at(0)->x(), 12);
        QCOMPARE(tiles.at(1)->x(), 12 + 178 + 10);
        QCOMPARE(tiles.at(2)->x(), 12);
        QCOMPARE(tiles.at(2)->y(), tiles.at(0)->y() + 178 + 10);
    }

    // The menu filter through its sheet, on the products pane.
    void categoryFilter() {
        MobilePosApp app;
        app.openAtTables();
        app.tapNav(1);
        QVERIFY(!app.filterLit());
        QWidget *sheet = app.openFilter("mobileCategoryFilterSheet");
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>("mobileFilterTitle")->text(), QString("Lọc danh mục"));
        QCOMPARE(MobilePosApp::optionRows(sheet),
                 QStringList({"Tất cả danh mục ✓", "Bán chạy", "Đồ uống mát", "Bánh"}));
        app.chooseOption(sheet, "101002");
        QTRY_COMPARE(app.view().categoryFilterId, std::optional<QString>("101002"));
        QVERIFY(app.filterLit());
        QCOMPARE(qobject_cast<MobileProductList *>(app.mobile()->pane(1))->categoryFilter(),
                 std::optional<QString>("101002"));
        app.tapNav(0);
        QVERIFY(!app.filterLit());
        app.tapNav(1);
        sheet = app.openFilter("mobileCategoryFilterSheet");
        QVERIFY(sheet);
        QCOMPARE(MobilePosApp::optionRows(sheet).at(2), QString("Đồ uống mát ✓"));
        app.chooseOption(sheet, "all");
        QTRY_COMPARE(app.view().categoryFilterId, std::nullopt);
        QVERIFY(!app.filterLit());
    }

    // A store without menus says so inside the sheet.
    void categorySheetWithoutMenus() {
        MobilePosApp app;
        app.store().favourites.clear();
        app.openAtTables();
        app.tapNav(1);
        QTest::mouseClick(app.filterButton(), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QWidget>("mobileCategoryFilterSheet"));
        auto *message =
            app.shown<QWidget>("mobileCategoryFilterSheet")->findChild<QLabel *>("mobileCategoryFilterMessage");
        QTRY_VERIFY(message && message->isVisible());
        QCOMPARE(message->text(), QString("Chưa có danh mục favourite."));
    }

    // Without table management: three panes, the order's title, the menu once the order has a
    // line, and the search row on the products pane only.
    void withoutTables() {
        MobilePosApp app;
        app.store().areas.clear();
        for (FakeLocation &location : app.s.f.fake.state().locations)
            if (location.locationId == democafe::firstStoreId) location.setParam("SP_POS_TABLE_MANAGEMENT_OPTION", "0");
        app.openMobile();
        QTRY_COMPARE(app.mobile()->body(), TablePosMobileForm::Body::productsOnly);
        QCOMPARE(app.mobile()->findChildren<MobileNavItem *>().size(), 3);
        QVERIFY(!app.tablesPane());
        QCOMPARE(app.title(), QString("Đơn hàng [0]"));
        QVERIFY(!app.menuButton()->isEnabled());
        QVERIFY(app.barsShown());
        app.tapNav(1);
        QVERIFY(!app.barsShown());
        app.calculatorName()->setText("Phí ship");
        app.keys("5000");
        app.key("add");
        QTRY_COMPARE(app.title(), QString("Đơn hàng [1]"));
        QVERIFY(app.menuButton()->isEnabled());
        QCOMPARE(app.mobile()->orderMenuEntries(), QStringList({"Ghi chú đơn", "Phụ thu", "Hủy đơn"}));
        app.tapNav(2);
        QVERIFY(!app.barsShown());
        QTRY_COMPARE(app.creates().size(), 1);
    }

    // Table management goes off while the order lines (pane 3) show: the product-only layout
    // shows its order pane (2) at once and stores 2 after the frame.
    void paneClampWhenTablesGoOff() {
        MobilePosApp app;
        app.openAtTables();
        app.tapNav(3);
        QCOMPARE(app.view().paneIndex, 3);
        app.setTableManagement(false);
        QTRY_COMPARE(app.mobile()->body(), TablePosMobileForm::Body::productsOnly);
        QCOMPARE(app.mobile()->shownPane(), 2);
        QCOMPARE(app.mobile()->pane(2)->objectName(), QString("mobileOrdersPane"));
        QTRY_COMPARE(app.view().paneIndex, 2);
        QVERIFY(app.inForm<MobileNavItem>("mobileNavItem_2")->isSelected());
    }

    // Pane, filters and search text live in the controller: 400 → 1000 → 400 px keeps them.
    void viewSurvivesAWidthChange() {
        MobilePosApp app;
        app.openAtTables();
        app.clickTile(1);
        QTRY_COMPARE(app.mobile()->shownPane(), 1);
        MobileSaleView view = app.view();
        view.areaFilterId = app.firstArea;
        view.categoryFilterId = "101001";
        app.controller()->setMobileView(view);
        app.mobileSearch()->setText("bạc");
        app.tapNav(2);

        app.resize(1000);
        QTRY_VERIFY(app.form() && app.form()->widthClass() == WidthClass::tablet);
        QVERIFY(!app.mobile());
        app.resize(400);
        QTRY_VERIFY(app.mobile());
        QCOMPARE(app.mobile()->shownPane(), 2);
        QCOMPARE(app.view().areaFilterId, std::optional<QString>(app.firstArea));
        QCOMPARE(app.view().categoryFilterId, std::optional<QString>("101001"));
        QCOMPARE(app.mobileSearch()->text(), QString("bạc"));
        QCOMPARE(app.title(), QString("Bàn 1 — Tầng 1 [0]"));
        app.tapNav(1);
        QVERIFY(app.filterLit());
        QCOMPARE(qobject_cast<MobileProductList *>(app.mobile()->pane(1))->query(), QString("bạc"));
    }
};

QEV_TEST_CLASS(TablePosMobileAppTest)
#include "test_table_pos_mobile_app.moc"
