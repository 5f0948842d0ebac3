/*
 * Drives the phone form of the sale screen through taps, typed amounts and filter sheets, checks
 * layout, accessibility and contrast along the way, and saves pictures at fixed steps. Every test
 * builds its own app, so the steps inside one test build on each other but not on another test.
 * Where a table has to be in use, the order goes into the back office's store before the app
 * opens, and the test then waits for the tile to report it.
 */
#include "accessibility_check.h"
#include "core/theme/qt/app_theme_data.h"
#include "layout_check.h"
#include "mobile_app_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QJsonArray>

using namespace qev;
using namespace testsupport;

namespace {

// Bàn 5 holds an open order on the back office.
void holdOrderOnTableFive(MobilePosApp &app) {
    // Written straight into the store under the same number as its order_id. The details stay
    // empty: an order without lines is enough for the tile to count as in use.
    app.store().orders.insert(9001, QJsonObject{{"order_id", 9001},
                                                {"order_code", "DH.009001"},
                                                {"ref_transaction_code", QJsonValue::Null},
                                                {"table_id", app.tableId(5).toLongLong()},
                                                {"details", QJsonArray()}});
}

} // namespace

// The phone form as a cashier sees it: the layout and accessibility checks on every pane, and
// pictures of the tables pane, the calculator and both filter sheets at 400 and 360 px.
class TablePosMobileScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutOfEachPane() {
        MobilePosApp app;
        app.openAtTables();
        app.clickTile(1);
        QTRY_COMPARE(app.mobile()->shownPane(), 1);
        QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            // A width of 767 goes on to the panes, 768 returns at once.
            if (size.width() >= 768) return;
            // The form may not be there right after a resize, so it is waited for before the first
            // tap.
            QTRY_VERIFY(app.mobile());
            for (int pane = 0; pane < 4; ++pane) {
                app.tapNav(pane);
                settleLayout();
                for (const QString &problem : layoutProblems(app.s.app.get()))
                    problems << QStringLiteral("pane %1: ").arg(pane) + problem;
                for (const QString &problem : accessibilityProblems(app.mobile()))
                    problems << QStringLiteral("pane %1: ").arg(pane) + problem;
                // The last pane stays shown for the check's own contrast pass.
                if (pane == 3) continue;
                for (const QString &problem : lowContrastInEachTheme(app.s.app.get()))
                    problems << QStringLiteral("pane %1: contrast in ").arg(pane) + problem;
            }
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // Problems of both sheets go into one list that is judged at the end, so a finding on the
    // first sheet does not keep the second from being checked.
    void sheetsLayout() {
        MobilePosApp app;
        app.openAtTables();
        QStringList problems;
        QWidget *sheet = app.openFilter("mobileAreaFilterSheet");
        QVERIFY(sheet);
        problems << layoutProblems(app.s.app.get()) << accessibilityProblems(sheet)
                 << lowContrastInEachTheme(app.s.app.get(), sheet);
        // The area sheet gets its answer before the test moves on to pane 1, where the category
        // filter is opened.
        app.chooseOption(sheet, "all");
        app.tapNav(1);
        sheet = app.openFilter("mobileCategoryFilterSheet");
        QVERIFY(sheet);
        problems << layoutProblems(app.s.app.get()) << accessibilityProblems(sheet)
                 << lowContrastInEachTheme(app.s.app.get(), sheet);
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // The tiles are cards of the theme in force: a free table the theme's card colour (its
    // surface), one in use a tint of it, dark in a dark theme and light in a light one.
    void tilesTakeTheThemesCardColours_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << "dark" << true;
        QTest::newRow("light") << "light" << false;
    }
    void tilesTakeTheThemesCardColours() {
        QFETCH(QString, theme);
        QFETCH(bool, dark);
        MobilePosApp app;
        holdOrderOnTableFive(app);
        app.openAtTables(400);
        // Without this wait tile 5 could still be drawn as free, and its colour would equal the
        // surface.
        QTRY_VERIFY(app.tile(5)->inUse());
        inTheme(app.s.app.get(), theme, [&] {
            settleLayout();
            // Beside the chair, clear of the icon, the name and the badge.
            const auto fill = [](TableTile *tile) {
                // Multiplied before dividing, as 15 / 100 alone is 0 in whole numbers: a tile 110
                // wide and 80 high is read at x = 16, y = 40.
                return tile->grab().toImage().pixelColor(tile->width() * 15 / 100, tile->height() / 2);
            };
            const QColor surface = AppThemeData(app.tile(1)).colors().surface;
            // Names compare as #rrggbb, which leaves out alpha and how the colour is stored, and
            // they read well in a failure.
            QCOMPARE(fill(app.tile(1)).name(), surface.name());
            const QColor inUse = fill(app.tile(5));
            QVERIFY2(inUse != surface, qPrintable(inUse.name()));
            // Lightness runs from 0 to 255; 95 counts as dark and 96 as light. Comparing with the
            // flag lets one check serve both rows.
            for (const QColor &c : {fill(app.tile(1)), inUse})
                QVERIFY2((c.lightness() < 96) == dark, qPrintable(theme + ": " + c.name()));
            app.s.screenshot("mobile_pos_400_tables_" + theme);
        });
    }

    void pictures_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("360") << 360;
    }
    void pictures() {
        QFETCH(int, width);
        MobilePosApp app;
        holdOrderOnTableFive(app);
        app.openAtTables(width);
        QTRY_VERIFY(app.tile(5)->inUse());
        const QString size = QString::number(width);
        app.s.screenshot("mobile_pos_" + size + "_tables_empty");

        app.clickTile(2);
        // The tile's click brings up pane 1 in its own time. Waiting keeps that switch from
        // landing after the tap on pane 2.
        QTRY_COMPARE(app.mobile()->shownPane(), 1);
        app.tapNav(2);
        app.calculatorName()->setText("Phí giao hàng");
        app.keys("25000");
        app.key("add");
        // The [1] shows that the first line has reached the order, so the next name and amount
        // cannot mix with it.
        QTRY_COMPARE(app.title(), QString("Bàn 2 — Tầng 1 [1]"));
        app.calculatorName()->setText("Khăn lạnh");
        // Keyed in but not added, so the picture shows an entry in progress.
        app.keys("3000");
        settleLayout();
        app.s.screenshot("mobile_pos_" + size + "_calculator");
        // The largest amount still fits beside the name.
        app.keys("999999999");
        settleLayout();
        const QStringList problems = layoutProblems(app.s.app.get());
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        app.s.screenshot("mobile_pos_" + size + "_calculator_long");
        app.key("C");

        app.tapNav(0);
        app.mobileSearch()->setText("bàn");
        // Typed in lower case, the word matches the tables of both areas: six in the first and
        // four in the second.
        QTRY_COMPARE(app.tileNames().size(), 10);
        settleLayout();
        app.s.screenshot("mobile_pos_" + size + "_tables");
        app.mobileSearch()->clear();

        QWidget *sheet = app.openFilter("mobileAreaFilterSheet");
        QVERIFY(sheet);
        app.s.screenshot("mobile_pos_" + size + "_area_filter");
        app.chooseOption(sheet, app.secondArea);
        // The order counts too: Bàn 10 comes last, where sorting by text would put it first.
        QTRY_COMPARE(app.tileNames(), QStringList({"Bàn 7", "Bàn 8", "Bàn 9", "Bàn 10"}));
        settleLayout();
        app.s.screenshot("mobile_pos_" + size + "_tables_filtered");

        app.tapNav(1);
        sheet = app.openFilter("mobileCategoryFilterSheet");
        QVERIFY(sheet);
        app.s.screenshot("mobile_pos_" + size + "_category_filter");
    }
};

QEV_TEST_CLASS(TablePosMobileScreenshotsTest)
#include "test_table_pos_mobile_screenshots.moc"
