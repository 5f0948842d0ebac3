#include "table_pos_app_fixture.h"
#include "test_registry.h"

#include "core/utils/async.h"
#include "features/pos/presentation/providers/pos_providers.h"

#include <QAccessibleActionInterface>
#include <QJsonArray>
#include <QScrollArea>
#include <QToolButton>

using namespace qev;
using namespace testsupport;

// The sale screen in the whole app for the demo café's owner: choosing a table, finding and
// configuring a product, the line reaching the back office, codes added with Enter, tables in use,
// and the forms that stand in when the order cannot be rung up.
class TablePosAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The cashier's first sale: a table, a search, a product with size, topping and quantity 2.
    void ringsUpALineThatReachesTheBackOffice() {
        TablePosApp app;
        app.open(1280);
        QVERIFY(app.waitForTables());
        QCOMPARE(app.form()->widthClass(), WidthClass::desktop);
        auto *areaTabs = app.shown<QTabBar>("tablePosAreaTabs");
        QCOMPARE(areaTabs->count(), 3); // the hidden area is not offered
        QCOMPARE(areaTabs->tabText(0), QString("Tầng 1"));
        QCOMPARE(app.panelTableName(), QString("Chưa chọn bàn"));
        QVERIFY(!app.panel()->findChild<QToolButton *>("orderActionMenuButton")->isEnabled());

        app.clickTile(2);
        QTRY_COMPARE(app.form()->mainTab(), 1);
        QCOMPARE(app.panelTableName(), QString("Bàn 2"));
        QVERIFY(app.panel()->findChild<QToolButton *>("orderActionMenuButton")->isEnabled());
        QVERIFY(app.waitForGrid());
        QVERIFY(!app.shown<QWidget>("productsHintRow"));

        app.type("bạc");
        QCOMPARE(app.gridNames(), QStringList({"Bạc xỉu"}));
        // A screen reader meets the tiles as a list without the row's empty slots, and picks the
        // product from it.
        QAccessibleInterface *tiles = QAccessible::queryAccessibleInterface(app.gridView());
        QCOMPARE(tiles->role(), QAccessible::List);
        QCOMPARE(tiles->childCount(), 1);
        QAccessibleInterface *tile = tiles->child(0);
        QCOMPARE(tile->role(), QAccessible::ListItem);
        QCOMPARE(tile->text(QAccessible::Name), QString("Bạc xỉu, 29.000đ"));
        tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(app.configurator());
        QCOMPARE(app.inConfigurator<QLabel>("configuratorBasePrice")->text(), QString("Giá gốc 29.000đ"));
        QCOMPARE(app.inConfigurator<ChoiceCard>("unitCard_1")->trailing(), QString("+6.000đ"));
        QTest::mouseClick(app.inConfigurator<ChoiceCard>("unitCard_1"), Qt::LeftButton);        // Lớn
        QTest::mouseClick(app.inConfigurator<ChoiceCard>("toppingOption_1_1"), Qt::LeftButton); // Đá: Ít đá
        QTest::mouseClick(app.inConfigurator<QToolButton>("quantityPlus"), Qt::LeftButton);
        QCOMPARE(app.inConfigurator<QLabel>("quantityValue")->text(), QString("2"));
        QCOMPARE(app.inConfigurator<QLabel>("configuratorTotal")->text(), QString("70.000đ"));
        QTest::mouseClick(app.inConfigurator<QPushButton>("configuratorAddButton"), Qt::LeftButton);

        QTRY_VERIFY(!app.configurator());
        QTRY_COMPARE(app.panelLines(), QStringList({"Bạc xỉu | Size Lớn • Đá: Ít đá | 2 | 70.000đ"}));
        QTRY_COMPARE(app.ordersOfTable(2).size(), 1);
        const QJsonArray details = app.ordersOfTable(2).first().value("details").toArray();
        QCOMPARE(details.size(), 1);
        QCOMPARE(details.first().toObject().value("quantity").toInt(), 2);
        QCOMPARE(app.creates().size(), 1);
        QVERIFY(app.panel()->findChild<QPushButton *>("payButton")->isEnabled());
        QVERIFY(app.panel()->findChild<QPushButton *>("clearAllButton")->isVisible());
    }

    // Enter looks the text up as a code: the line is added at once, the box empties and the tiles
    // come back.
    void codeAddedWithEnter() {
        TablePosApp app;
        app.openAtTable(1);
        const int all = int(app.gridNames().size());
        QTest::keyClicks(app.search(), "8935000100017");
        QTest::keyClick(app.search(), Qt::Key_Return);
        QTRY_COMPARE(app.panelLines(), QStringList({"Bánh mì thịt nướng | Size Cái | 1 | 30.000đ"}));
        QCOMPARE(app.search()->text(), QString());
        QCOMPARE(app.gridNames().size(), all);
        QTRY_COMPARE(app.ordersOfTable(1).size(), 1);

        // Blanks only: nothing is looked up.
        const int lookups = int(app.fake().requestsTo("POST", "/api/product/search-by-code").size());
        QTest::keyClicks(app.search(), "   ");
        QTest::keyClick(app.search(), Qt::Key_Return);
        QTest::keyClicks(app.search(), "zzz-none");
        QTest::keyClick(app.search(), Qt::Key_Return);
        QTRY_COMPARE(app.s.snackBarText(), QString("Không tìm thấy sản phẩm phù hợp."));
        QCOMPARE(app.fake().requestsTo("POST", "/api/product/search-by-code").size(), lookups + 1);
        QCOMPARE(app.search()->text(), QString("   zzz-none"));
    }

    // The favourite menus lay their products out by position; one search serves every tab.
    void favouriteMenuTabs() {
        TablePosApp app;
        app.openAtTable(1);
        auto *tabs = app.shown<QTabBar>("productMenuTabs");
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QString("Tất cả sản phẩm"));
        tabs->setCurrentIndex(1); // "Bán chạy"
        QVERIFY(app.waitForGrid());
        const auto cells = [&]() -> QString {
            QStringList shown;
            const QList<int> entries = app.gridView()->gridModel()->entries();
            for (int i = 0; i < entries.size(); ++i)
                if (entries.at(i) >= 0)
                    shown << QString("%1 %2").arg(i).arg(
                        app.gridView()->gridModel()->catalog()->product(entries.at(i)).productName);
            return QString::number(entries.size()) + ": " + shown.join(", ");
        };
        QCOMPARE(cells(), QString("25: 1 Cà phê sữa đá, 2 Trà sữa trân châu đường đen, 3 Trà đào cam sả, 4 Bạc xỉu"));
        tabs->setCurrentIndex(2); // "Đồ uống mát": two products and the teas
        QVERIFY(app.waitForGrid());
        QCOMPARE(cells(), QString("25: 0 Trà chanh giã tay, 1 Sinh tố bơ, 2 Trà vải hoa hồng, 3 Trà đào cam sả"));
        app.type("trà");
        QCOMPARE(cells(), QString("5: 0 Trà chanh giã tay, 1 Trà vải hoa hồng, 2 Trà đào cam sả"));
        tabs->setCurrentIndex(1);
        QVERIFY(app.waitForGrid());
        QCOMPARE(cells(), QString("5: 0 Trà sữa trân châu đường đen, 1 Trà đào cam sả"));
        tabs->setCurrentIndex(3); // "Bánh": a category, no tea in it
        QTRY_COMPARE(app.grid()->currentPage()->shownState(), QString("message: Không tìm thấy sản phẩm phù hợp."));
    }

    // Without a table: the hint row, an orange message for a tile, Enter goes to the tables.
    void productsNeedATable() {
        TablePosApp app;
        app.open(1280);
        QVERIFY(app.waitForTables());
        app.form()->setMainTab(1);
        QVERIFY(app.waitForGrid());
        QVERIFY(app.shown<QWidget>("productsHintRow"));
        app.clickProduct("Americano");
        QTRY_COMPARE(app.s.snackBarText(), QString("Vui lòng chọn bàn trước khi chọn sản phẩm."));
        QCOMPARE(app.form()->mainTab(), 0);
        QVERIFY(!app.configurator());

        app.form()->setMainTab(1);
        QTest::keyClicks(app.search(), "CF01");
        QTest::keyClick(app.search(), Qt::Key_Return);
        QTRY_COMPARE(app.form()->mainTab(), 0);
        QVERIFY(app.fake().requestsTo("POST", "/api/product/search-by-code").isEmpty());

        app.form()->setMainTab(1);
        QTest::mouseClick(app.shown<QPushButton>("productsHintChooseTable"), Qt::LeftButton);
        QCOMPARE(app.form()->mainTab(), 0);
    }

    // A table with a pending order on the back office, and one with lines here, show in use.
    void busyTablesAreMarked() {
        TablePosApp app;
        app.store().orders.insert(9001, QJsonObject{{"order_id", 9001},
                                                    {"order_code", "DH.009001"},
                                                    {"ref_transaction_code", QJsonValue::Null},
                                                    {"table_id", app.tableId(5).toLongLong()},
                                                    {"details", QJsonArray()}});
        app.open(1280);
        QVERIFY(app.waitForTables());
        QTRY_VERIFY(app.tile(5)->inUse());
        QVERIFY(!app.tile(3)->inUse());
        QCOMPARE(app.tile(5)->accessibleName(), QString("Bàn 5, Đang dùng"));

        app.clickTile(3);
        QVERIFY(app.waitForGrid());
        app.addProduct("Tiramisu");
        // In use locally at once, and on the back office once its set reloads.
        QVERIFY(app.tile(3)->inUse());
        app.form()->setMainTab(0);
        QVERIFY(app.tile(3)->isVisible());
    }

    // Crossing the width classes builds other forms over the same order.
    void resizeKeepsTheOrder() {
        TablePosApp app;
        app.open(1300);
        QVERIFY(app.waitForTables());
        app.clickTile(4);
        QVERIFY(app.waitForGrid());
        app.addProduct("Croissant bơ");
        QPointer<SaleOrderController> controller = app.controller();

        app.resize(1000);
        QTRY_VERIFY(app.form() && app.form()->widthClass() == WidthClass::tablet);
        QCOMPARE(app.controller(), controller.data());
        QCOMPARE(app.panelTableName(), QString("Bàn 4"));
        QCOMPARE(app.panelLines(), QStringList({"Croissant bơ | Size Cái | 1 | 28.000đ"}));
        QCOMPARE(app.form()->mainTab(), 1);
        QCOMPARE(app.shown<QWidget>("orderPanelColumn")->width(), 320);

        app.resize(700);
        QTRY_VERIFY(app.shown<QWidget>("mobileTablePosScreen"));
        app.resize(1300);
        QTRY_VERIFY(app.form() && app.form()->widthClass() == WidthClass::desktop);
        QCOMPARE(app.panelLines(), QStringList({"Croissant bơ | Size Cái | 1 | 28.000đ"}));
        QCOMPARE(app.shown<QWidget>("orderPanelColumn")->width(), 420);
        QCOMPARE(app.creates().size(), 1);
    }

    void formsAtTheWidthLimits_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("form");
        QTest::newRow("767") << 767 << "mobileTablePosScreen";
        QTest::newRow("768") << 768 << "tabletTablePosScreen";
        QTest::newRow("1199") << 1199 << "tabletTablePosScreen";
        QTest::newRow("1200") << 1200 << "desktopTablePosScreen";
    }
    void formsAtTheWidthLimits() {
        QFETCH(int, width);
        QFETCH(QString, form);
        TablePosApp app;
        app.open(width);
        QTRY_VERIFY(app.shown<QWidget>(form));
    }

    void formsBeforeTheOrder_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no area configured") << "no areas"
                                            << "Chưa có khu vực bàn nào được cấu hình.";
        QTest::newRow("areas fail") << "areas fail"
                                    << "Không tải được danh sách khu vực.";
    }
    void formsBeforeTheOrder() {
        QFETCH(QString, setUp);
        QFETCH(QString, expected);
        TablePosApp app;
        std::vector<Override> overrides;
        if (setUp == "no areas") app.store().areas.clear();
        if (setUp == "areas fail")
            overrides.push_back(posAreasProvider.overrideWith([](Ref &) -> QCoro::Task<QList<PosArea>> {
                throw std::runtime_error("malformed areas");
                co_return QList<PosArea>{};
            }));
        app.open(1280, 800, overrides);
        QTRY_COMPARE(app.form() ? app.form()->messageText() : QString(), expected);
        QVERIFY(!app.grid());
        QVERIFY(!app.panel());
    }

    // Signed in, but no store chosen yet: only the request to choose one.
    void noStoreChosen() {
        TablePosApp app;
        app.s.start(1280);
        app.s.signIn(app.s.f.credentials.ownerUserName, app.s.f.credentials.ownerPassword);
        QTRY_COMPARE_WITH_TIMEOUT(app.s.location(), QStringLiteral("/initialization"), 20000);
        auto *screen = new AdaptiveTablePosScreen(*app.s.f.container);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setParent(app.s.app.get());
        screen->setGeometry(app.s.app->rect());
        screen->show();
        QTRY_VERIFY(app.form());
        QCOMPARE(app.form()->messageText(), QString("Vui lòng chọn account và location để sử dụng màn hình bàn."));
        QVERIFY(!app.grid());
        screen->close();
    }

    // At 1280 × 800 the order list holds a few lines: each line added, or changed below the
    // fold, is scrolled into view.
    void orderListFollowsItsLines() {
        TablePosApp app;
        app.openAtTable(1);
        auto *scroll = app.panel()->findChild<QScrollArea *>("orderLinesScroll");
        const auto inView = [&](int line) {
            OrderLineCard *card = app.panel()->lineCards().value(line);
            if (!card || !card->isVisible()) return false;
            const QRect at(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
            return scroll->viewport()->rect().contains(at);
        };
        for (int added = 1; added <= 6; ++added) {
            QTest::keyClicks(app.search(), "8935000100017");
            QTest::keyClick(app.search(), Qt::Key_Return);
            QTRY_COMPARE(app.panelLines().size(), added);
            QTRY_VERIFY2(inView(added - 1), qPrintable(QString("line %1").arg(added)));
        }
        QVERIFY(!inView(0)); // the list is longer than its room

        // The first line changes: the list goes back up to it.
        QTest::mouseClick(app.panel()->lineCards().last()->findChild<QToolButton *>("orderLinePlus"), Qt::LeftButton);
        QTRY_COMPARE(app.panelLines().last(), QString("Bánh mì thịt nướng | Size Cái | 2 | 60.000đ"));
        startDetached(app.controller()->changeOrderItemQuantity(0, 1), "Changing the first line");
        QTRY_VERIFY(inView(0));
        QVERIFY(!inView(5));
    }

    // A store that sells without tables: catalog and panel at once, no hint, no table needed.
    void withoutTablesNoTableIsNeeded() {
        TablePosApp app;
        app.store().areas.clear();
        for (FakeLocation &location : app.s.f.fake.state().locations)
            if (location.locationId == democafe::firstStoreId) location.setParam("SP_POS_TABLE_MANAGEMENT_OPTION", "0");
        app.open(1280);
        QTRY_VERIFY(app.form() && app.form()->body() == TablePosLargeForm::Body::productsOnly);
        QVERIFY(app.waitForGrid());
        QVERIFY(!app.shown<QTabBar>("tablePosMainTabs"));
        QVERIFY(!app.shown<QWidget>("productsHintRow"));
        QVERIFY(!app.shown<QLabel>("orderPanelTableName"));
        QVERIFY(app.panel()->findChild<QToolButton *>("orderActionMenuButton")->isEnabled());
        QCOMPARE(app.panel()->orderMenuEntries(), QStringList({"Ghi chú đơn", "Phụ thu", "Hủy đơn"}));
        app.addProduct("Bánh flan");
        QCOMPARE(app.panelLines(), QStringList({"Bánh flan | Size Cái | 1 | 18.000đ"}));
        QTRY_COMPARE(app.creates().size(), 1);
    }
};

QEV_TEST_CLASS(TablePosAppTest)
#include "test_table_pos_app.moc"
