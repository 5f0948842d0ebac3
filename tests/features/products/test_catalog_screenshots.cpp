/*
 * Puts the catalog in one of five states, opens it, and hands it to a layout helper whose callback
 * waits, takes a picture and gathers accessibility problems at each size. The state name from the
 * data table steers the whole run: the store contents or fault set before the app starts, the
 * route opened, the wait used and the picture's file name. Problems are collected across the sizes
 * and asserted once at the end.
 */
#include "catalog_app_fixture.h"
#include "live_theme_check.h"
#include "test_registry.h"
#include "text_contrast.h"

using namespace qev;

using namespace testsupport;

// The catalog at each checked size: the layout check, the accessibility pass, and pictures in
// build/screenshots/catalog_<state>_<width>x<height>.png to look at.
class CatalogScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogAtEachSize_data() {
        // A new state needs its own branch in ready() unless it ends on the product cards, which
        // is where an unlisted name falls through.
        QTest::addColumn<QString>("state");
        QTest::newRow("hub") << "hub";
        QTest::newRow("rows") << "rows";
        QTest::newRow("empty") << "empty";
        QTest::newRow("error") << "error";
        QTest::newRow("sheet") << "sheet";
    }
    void catalogAtEachSize() {
        QFETCH(QString, state);
        CatalogApp app;
        if (state == "empty") app.store().products.clear();
        if (state == "rows") {
            // Long names and codes beside the café's own products.
            app.store().products.prepend(QJsonObject{
                {"product_id", "900"},
                {"product_code", "COMBO-SANG-TAO-2024"},
                {"product_name",
                 "Combo bữa sáng: bánh mì ốp la, xúc xích Đức, salad trộn dầu giấm và cà phê sữa đá size lớn"},
                {"product_unit_products", QJsonArray{QJsonObject{{"product_unit_id", "9"},
                                                                 {"unit_name", "Phần (2 người)"},
                                                                 {"price", "1289500.5"},
                                                                 {"default_unit", "1"}}}}});
        }
        if (state == "error") {
            // The fault stays on for the whole test because ready() looks for the error view again
            // at each size, so a reload there has to fail too.
            app.s.f.fake.failAlways("POST", "/api/product/search",
                                    FakeFault::status(503,
                                                      "{\"message\":\"Hệ thống đang bảo trì để nâng cấp, vui lòng "
                                                      "thử lại sau ít phút. Xin lỗi quý khách vì sự bất tiện này.\"}"));
        }
        // Store edits and faults are in place before this point, so the first load already meets
        // them.
        app.start(1280);
        app.go(state == "hub" ? "/products" : "/products/all");

        // Waits for the view that proves the state is on screen. The hub passes at once when its
        // menu screen shows, and is otherwise judged by its cards.
        const auto ready = [&] {
            if (state == "hub")
                return bool(app.shown<ProductsMenuScreen>()) || app.waitForCards(kDemoProductsWith(app));
            if (state == "empty")
                return QTest::qWaitFor([&] { return app.shown<QWidget>("productListEmpty") != nullptr; }, 10000);
            if (state == "error")
                return QTest::qWaitFor([&] { return app.shown<QWidget>("productListError") != nullptr; }, 10000);
            return app.waitForCards(kDemoProductsWith(app));
        };
        QVERIFY(ready());
        if (state == "sheet") {
            // The add action goes by two object names; the click takes the icon button when the
            // full one is not shown.
            QTest::mouseClick(app.shown<QAbstractButton>(
                                  app.shown<QWidget>("catalogAddButton") ? "catalogAddButton" : "catalogAddIconButton"),
                              Qt::LeftButton);
            QTRY_VERIFY(app.shown<QWidget>("productAddOptionsSheet"));
        }
        QStringList accessibility;
        // The list beside its side card is also read after switching the theme live.
        const auto check = state == "rows" ? layoutProblemsAtEachSizeSwitchingLive : layoutProblemsAtEachSize;
        const QStringList problems = check(app.s.app.get(), [&](QSize size) {
            // Inside the lambda a failed check returns from the lambda alone: the test is marked
            // failed, this size gets no picture, and the run goes on. The sheet was opened before
            // the sizes began, so it is not waited for again.
            QVERIFY2(state == "sheet" || ready(), qPrintable(QStringLiteral("not ready at %1").arg(size.width())));
            settleLayout();
            const QString name = QStringLiteral("catalog_%1_%2x%3").arg(state).arg(size.width()).arg(size.height());
            app.s.screenshot(name);
            if (state == "rows")
                inTheme(app.s.app.get(), QStringLiteral("dark"),
                        [&] { app.s.screenshot(name + QStringLiteral("_dark")); });
            for (const QString &problem : accessibilityProblems(app.s.app.get(), {"productAddOptionsSheet"}))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        });
        // A layout failure ends the test here, so the accessibility list is reported only once the
        // layout passes.
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }

private:
    // Counted at each call, so the product prepended for the rows state is included.
    static int kDemoProductsWith(CatalogApp &app) { return int(app.store().products.size()); }
};

QEV_TEST_CLASS(CatalogScreenshotsTest)
#include "test_catalog_screenshots.moc"
