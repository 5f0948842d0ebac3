/*
 * Drives the table sale screen against a fake backend and checks it for layout faults, missing
 * accessible names and poor contrast, saving screenshots on the way. Data or failures that the
 * first load must meet go into the fake before open(); a failure meant for a later reload is set
 * once the tables are shown. The form rebuilds itself as the window changes size, so the tests
 * wait for the expected form, body or grid and let the layout settle before they measure. The
 * checkers return lines of text, and a test expects those lists to be empty.
 */
#include "event_wait.h"
#include "accessibility_check.h"
#include "table_pos_app_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include "features/pos/presentation/providers/pos_providers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace qev;
using namespace testsupport;

// The sale screen as a cashier sees it, at the four checked sizes and in pictures: both tabs, a
// panel full of lines and the configurator, at 1280 and 900 px, in the light and the dark theme.
class TablePosScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutAtEachSize() {
        TablePosApp app;
        app.open(1280);
        QVERIFY(app.waitForTables());
        QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            // Below 768 px the callback returns at once, so the tab steps are left to the wider
            // sizes.
            if (size.width() < 768) return;
            QEV_TRY_VERIFY(app.form());
            // setMainTab matters where tables and products share the form, so other bodies are
            // left as they are.
            if (app.form()->body() == TablePosLargeForm::Body::withTables) {
                app.form()->setMainTab(0);
                settleLayout();
                problems << layoutProblems(app.s.app.get());
                app.form()->setMainTab(1);
                // The product grid must be there before the layout settles, or the second tab
                // would be measured while still empty.
                QVERIFY(app.waitForGrid());
                settleLayout();
            }
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));

        // The walk through the sizes leaves the window at another width, so go back to desktop
        // before checking names. The form is tested for null first, as it may be absent while the
        // screen changes over.
        app.resize(1280);
        QEV_TRY_VERIFY(app.form() && app.form()->widthClass() == WidthClass::desktop);
        QStringList unnamed;
        for (int tab : {0, 1}) {
            app.form()->setMainTab(tab);
            settleLayout();
            unnamed << accessibilityProblems(app.screen());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(accessibilityReport(unnamed)));
    }

    // The failure states at each size, named and reachable: the areas' failure text with
    // "Thử lại", and the tables under the line that says the tables in use could not be loaded
    // again (their last marks kept).
    void failuresAtEachSize() {
        {
            // The inner block ends this app before the second half builds its own, so the failing
            // area search does not carry over.
            TablePosApp app;
            // Set before open(), so the very first load meets it. The answer has status 200 but an
            // HTML body, so a good status alone must not count as loaded areas.
            app.fake().failAlways("POST", "/api/area/search", FakeFault::htmlPage(200));
            app.open(1280);
            QEV_TRY_COMPARE(app.form()->body(), TablePosLargeForm::Body::areasFailed);
            settleLayout();
            app.s.screenshot("table_pos_1280_areas_failed");
            QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
                if (size.width() == 400) app.s.screenshot("table_pos_400_areas_failed");
            });
            QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
            app.resize(1280);
            QEV_TRY_VERIFY(app.form());
            const QStringList unnamed = accessibilityProblems(app.screen());
            QVERIFY2(unnamed.isEmpty(), qPrintable(accessibilityReport(unnamed)));
        }
        TablePosApp app;
        // An open order without lines on table 5, stored before open() so that the first load
        // already marks the tile as in use.
        app.store().orders.insert(9001, QJsonObject{{"order_id", 9001},
                                                    {"order_code", "DH.009001"},
                                                    {"ref_transaction_code", QJsonValue::Null},
                                                    {"table_id", app.tableId(5).toLongLong()},
                                                    {"details", QJsonArray()}});
        app.open(1280);
        QVERIFY(app.waitForTables());
        QEV_TRY_VERIFY(app.tile(5)->inUse());
        // The order of steps matters: the tile is marked by a good load first, then the search
        // starts to fail, and invalidating the provider forces the reload that meets the 503.
        app.fake().failAlways("POST", "/api/order/search-pending", FakeFault::status(503));
        app.s.f.container->invalidate(posPendingTablesProvider);
        auto *view = app.s.app->findChild<AreaTablesView *>("areaTables_" + app.firstArea);
        // Wait for the failure line before looking at the tile. Checked earlier, the mark would
        // still come from the good load and prove nothing about the failed one.
        QEV_TRY_VERIFY(!view->failureLine().isEmpty());
        QVERIFY(app.tile(5)->inUse());
        settleLayout();
        app.s.screenshot("table_pos_1280_tables_in_use_failed");
        QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            if (size.width() < 768) {
                if (size.width() == 400) app.s.screenshot("table_pos_400_tables_in_use_failed");
                return;
            }
            QEV_TRY_VERIFY(app.form());
            if (app.form()->body() == TablePosLargeForm::Body::withTables) {
                // The failure line belongs to the tables, so bring their tab to the front before
                // measuring.
                app.form()->setMainTab(0);
                settleLayout();
                if (size.width() == 900) app.s.screenshot("table_pos_900_tables_in_use_failed");
            }
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        app.resize(1280);
        QEV_TRY_VERIFY(app.form() && app.form()->widthClass() == WidthClass::desktop);
        app.form()->setMainTab(0);
        settleLayout();
        const QStringList unnamed = accessibilityProblems(app.screen());
        QVERIFY2(unnamed.isEmpty(), qPrintable(accessibilityReport(unnamed)));
    }

    void pictures_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop 1280") << 1280;
        QTest::newRow("tablet 900") << 900;
    }
    void pictures() {
        QFETCH(int, width);
        TablePosApp app;
        // Each picture in the dark theme too, and what it shows readable in every theme.
        QStringList problems;
        // Settles the layout, takes the shot in the current theme, then notes layout and contrast
        // problems. The contrast check passes each theme's id to inDark, which saves a second shot
        // for the dark one: table_pos_900_products also gives table_pos_900_products_dark.
        const auto picture = [&](const QString &name) {
            settleLayout();
            app.s.screenshot(name);
            problems << layoutProblems(app.s.app.get());
            const auto inDark = [&](const QString &themeId) {
                if (themeId == QStringLiteral("dark")) app.s.screenshot(name + QStringLiteral("_dark"));
            };
            // The picture's name goes in front of each line, since the problems of several
            // pictures end up in one report.
            for (const QString &line : lowContrastInEachTheme(app.s.app.get(), nullptr, inDark))
                problems << name + QStringLiteral(": contrast in ") + line;
        };
        // Table 5 is taken from the start, while the sale below uses table 2, so the tables
        // picture shows an occupied tile before anything is sold.
        app.store().orders.insert(9001, QJsonObject{{"order_id", 9001},
                                                    {"order_code", "DH.009001"},
                                                    {"ref_transaction_code", QJsonValue::Null},
                                                    {"table_id", app.tableId(5).toLongLong()},
                                                    {"details", QJsonArray()}});
        app.open(width, 800);
        QVERIFY(app.waitForTables());
        QEV_TRY_VERIFY(app.tile(5)->inUse());
        const QString size = QString::number(width);
        app.s.screenshot("table_pos_" + size + "_tables");

        app.clickTile(2);
        QVERIFY(app.waitForGrid());
        // Pictures in, and the one that is missing shows its initial.
        QEV_TRY_VERIFY(app.grid()->findChild<ProductImageStore *>()->hasFailed(app.s.f.fake.baseUrl().toString() +
                                                                            "/uploads/products/CF04.jpg"));
        picture("table_pos_" + size + "_products");

        const QStringList products{"Trà sữa trân châu đường đen", "Cappuccino", "Bánh mì thịt nướng", "Trà đào cam sả",
                                   "Sinh tố bơ"};
        for (int i = 0; i < products.size(); ++i) {
            app.clickProduct(products.at(i));
            QEV_TRY_VERIFY(app.configurator());
            // The first product alone gets a unit, toppings, a discount and a note; the other four
            // are added just as the configurator opens. The picture is taken before the add button
            // is clicked, while the choices are still on screen.
            if (i == 0) {
                QTest::mouseClick(app.inConfigurator<ChoiceCard>("unitCard_1"), Qt::LeftButton);
                QTest::mouseClick(app.inConfigurator<ChoiceCard>("toppingOption_0_1"), Qt::LeftButton);
                QTest::mouseClick(app.inConfigurator<ChoiceCard>("toppingOption_2_0"), Qt::LeftButton);
                // The discount card is waited for, as it may not be there yet when the toppings
                // have been clicked.
                QEV_TRY_VERIFY(app.configurator()->findChild<ChoiceCard *>("discountCard_101011"));
                QTest::mouseClick(app.inConfigurator<ChoiceCard>("discountCard_101011"), Qt::LeftButton);
                app.inConfigurator<QPlainTextEdit>("configuratorNote")->setPlainText("Ít ngọt, mang về");
                picture("table_pos_" + size + "_configurator");
            }
            QTest::mouseClick(app.inConfigurator<QPushButton>("configuratorAddButton"), Qt::LeftButton);
            // One more line per product: after the third (i = 2) the panel must hold 3. Waiting
            // here keeps the next product click from running ahead of the add.
            QEV_TRY_COMPARE(app.panelLines().size(), i + 1);
        }
        // The panel can fill before the order reaches the backend, so wait until the fake store
        // holds an order for table 2.
        QEV_TRY_VERIFY(!app.ordersOfTable(2).isEmpty());
        picture("table_pos_" + size + "_full_panel");
        // Asserted at the very end, so a problem in the products picture does not keep the
        // configurator and full panel pictures from being taken.
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(TablePosScreenshotsTest)
#include "test_table_pos_screenshots.moc"
