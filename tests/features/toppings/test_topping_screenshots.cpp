/*
 * Puts one topping screen into a named state, then takes the window through the checked sizes,
 * collecting layout and accessibility problems along the way. A state is built in two steps: the
 * store's data and the fake server's faults before the app starts, the navigation after it. The
 * same readiness check guards the first view and, except for the open sheet, each size after it.
 * Problems are judged only after the walk, so one run reports them for all sizes together.
 */
#include "test_registry.h"
#include "topping_app_fixture.h"

using namespace qev;

using namespace testsupport;

// The topping screens at each checked size: the layout check, the accessibility pass, and
// pictures in build/screenshots/toppings_<state>_<width>x<height>.png to look at.
class ToppingScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toppingsAtEachSize_data() {
        QTest::addColumn<QString>("state");
        // Each state is also its row's name, so a failure names the screen it came from.
        for (const char *state : {"rows", "empty", "error", "sheet", "edit", "editError", "linked", "linkedEmpty"})
            QTest::newRow(state) << state;
    }
    void toppingsAtEachSize() {
        QFETCH(QString, state);
        ToppingApp app;
        if (state == "empty") app.store().toppings.clear();
        if (state == "rows")
            app.store().toppings.append(QJsonObject{
                {"topping_id", "900"},
                {"topping_name", "Topping mùa hè gồm thạch trái cây nhiệt đới, trân châu hoàng kim và kem phô mai "
                                 "mặn dành cho mọi loại trà sữa"}});
        // The fault stays for all searches, not just the next one: the list loads again when its
        // form changes during the walk and must still end in the error view.
        if (state == "error")
            app.fake().failAlways("POST", "/api/topping/search",
                                  FakeFault::status(503,
                                                    "{\"message\":\"Hệ thống đang bảo trì để nâng cấp, vui lòng "
                                                    "thử lại sau ít phút. Xin lỗi quý khách vì sự bất tiện này.\"}"));
        if (state == "editError")
            app.fake().failAlways("GET", "/api/topping/*",
                                  FakeFault::status(503, "{\"message\":\"Hệ thống đang bảo trì để nâng cấp, vui lòng "
                                                         "thử lại sau ít phút.\"}"));
        // The new topping gets no products here, so its linked products page has none to list.
        if (state == "linkedEmpty")
            app.store().toppings.append(QJsonObject{{"topping_id", "9"}, {"topping_name", "Sốt"}});
        app.start(1280);
        // These pages are opened by route, without passing through the list; "rows", "empty",
        // "error" and "sheet" start from the list.
        if (state == "edit" || state == "editError") app.go(catalogroutes::toppingEdit("3"));
        else if (state == "linked") app.go(catalogroutes::toppingLinkedProducts("3"));
        else if (state == "linkedEmpty") app.go(catalogroutes::toppingLinkedProducts("9"));
        else app.openList();

        // Each state waits for the widget that proves it was reached, so an edit page showing its
        // error does not pass for a loaded form. After 10 seconds the wait gives false.
        const auto ready = [&] {
            return QTest::qWaitFor(
                [&] {
                    if (state == "empty") return app.named("toppingListEmpty") != nullptr;
                    if (state == "error") return app.named("toppingListError") != nullptr;
                    if (state == "editError") return app.named("toppingEditError") != nullptr;
                    if (state == "edit") return app.named("toppingEditForm") != nullptr;
                    // Covers both "linked" and "linkedEmpty", so it waits for the end of the load
                    // and does not ask for rows.
                    if (state.startsWith("linked")) return app.linked() && !app.linked()->isLoading();
                    return app.list() && !app.list()->isLoading() && !app.list()->rowCards().isEmpty() &&
                           app.named("toppingRow_0") != nullptr;
                },
                10000);
        };
        QVERIFY(ready());
        if (state == "sheet") {
            // The add control goes by one of two names, so the click takes whichever is present.
            QTest::mouseClick(
                app.named<QAbstractButton>(app.named("catalogAddButton") ? "catalogAddButton" : "catalogAddIconButton"),
                Qt::LeftButton);
            QTRY_VERIFY(app.sheet());
            ToppingApp::type(app.named("toppingCreateName"), "Trân châu hoàng kim");
            QTest::mouseClick(app.named("toppingOptionAdd"), Qt::LeftButton);
            // Index 1 is the line just added; it must exist before its name and price are typed.
            QTRY_VERIFY(app.optionName(1));
            ToppingApp::type(app.optionName(1), "Size lớn");
            ToppingApp::retype(app.optionPrice(1), "12.000");
        }
        QStringList accessibility;
        // A failed check inside the callback leaves only the callback, so that size gets no
        // picture while the walk goes on.
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            // The list's form changes at 1200 and 768: the new one loads again.
            if (state != "sheet") QVERIFY2(ready(), qPrintable(QStringLiteral("not ready at %1").arg(size.width())));
            settleLayout();
            app.s.screenshot(QStringLiteral("toppings_%1_%2x%3").arg(state).arg(size.width()).arg(size.height()));
            for (const QString &problem :
                 accessibilityProblems(app.s.app.get(), {"toppingEditScreen", "toppingCreateSheet",
                                                         "toppingLinkedProductsScreen", "confirmDialog"}))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }
};

QEV_TEST_CLASS(ToppingScreenshotsTest)
#include "test_topping_screenshots.moc"
