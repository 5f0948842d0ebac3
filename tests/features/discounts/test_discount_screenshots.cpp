/*
 * Brings the app into one named state per data row, then checks and pictures it across a set of
 * window sizes. The rows and server faults a state needs are put into the fake back office before
 * the list or edit page opens, because the page's first load must already meet them. One wait
 * decides when the page is up, and it runs again inside the callback given to the layout check.
 * That callback also gathers accessibility problems, which are judged with the layout ones only
 * after the size loop ends.
 */
#include "discount_app_fixture.h"
#include "test_registry.h"

using namespace qev;

using namespace testsupport;

// The discount screens at each checked size: the layout check, the accessibility pass, and
// pictures in build/screenshots/discounts_<state>_<width>x<height>.png to look at.
class DiscountScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void discountsAtEachSize_data() {
        QTest::addColumn<QString>("state");
        // Each string names the data row, picks the branches below and becomes part of the
        // picture's file name.
        for (const char *state : {"rows", "empty", "error", "sheet", "edit", "editError", "deleteDialog"})
            QTest::newRow(state) << state;
    }
    void discountsAtEachSize() {
        QFETCH(QString, state);
        DiscountApp app;
        if (state == "empty") app.store().discounts.clear();
        if (state == "rows") {
            // A long name and a large amount beside the café's own discounts.
            app.addDiscount("900",
                            "Khuyến mãi tri ân khách hàng thân thiết nhân dịp khai trương chi nhánh mới tại trung tâm "
                            "thành phố, áp dụng cho mọi đơn hàng",
                            1289500.5, "AMOUNT");
        }
        // A name that fits the field at 400 px (a longer one scrolls in it, as typing does).
        if (state == "edit" || state == "deleteDialog")
            app.addDiscount("900", "Tri ân khách thân thiết", 1289500.5, "AMOUNT");
        if (state == "error") {
            // The fault has to last: a list rebuilt at another width searches again, and a fault
            // used up by the first search would let that one succeed.
            app.s.f.fake.failAlways("POST", "/api/discount/search",
                                    FakeFault::status(503,
                                                      "{\"message\":\"Hệ thống đang bảo trì để nâng cấp, vui lòng "
                                                      "thử lại sau ít phút. Xin lỗi quý khách vì sự bất tiện này.\"}"));
        }
        if (state == "editError") {
            app.s.f.fake.failAlways("GET", "/api/discount/*",
                                    FakeFault::status(503, "{\"message\":\"Hệ thống đang bảo trì để nâng cấp, vui lòng "
                                                           "thử lại sau ít phút.\"}"));
        }
        app.start(1280);
        const bool onEditPage = state == "edit" || state == "editError" || state == "deleteDialog";
        if (onEditPage) {
            // "900" exists only in the two states that add it above; "101011" meets the failing
            // read instead.
            app.go(catalogroutes::discountEdit(state == "editError" ? "101011" : "900"));
        } else {
            app.openList();
        }

        // Widgets are looked up by name on each poll, so a list rebuilt at a new size is found
        // without keeping a stale pointer. Gives false after ten seconds.
        const auto ready = [&] {
            return QTest::qWaitFor(
                [&] {
                    if (state == "empty") return app.named("discountListEmpty") != nullptr;
                    if (state == "error") return app.named("discountListError") != nullptr;
                    if (state == "editError") return app.named("discountEditError") != nullptr;
                    if (onEditPage) return app.named("discountEditForm") != nullptr;
                    // "rows" and "sheet" end here; the list is tested for null first, since it may
                    // not be there yet.
                    return app.list() && !app.list()->isLoading() && !app.list()->rowCards().isEmpty() &&
                           app.named("discountRow_0") != nullptr;
                },
                10000);
        };
        QVERIFY(ready());
        if (state == "sheet") {
            QTest::mouseClick(
                app.named<QAbstractButton>(app.named("catalogAddButton") ? "catalogAddButton" : "catalogAddIconButton"),
                Qt::LeftButton);
            QTRY_VERIFY(app.sheet());
            DiscountApp::type(app.named("discountCreateName"), "Giảm giá cuối tuần");
        }
        // The question is opened but not answered, so the discount stays.
        if (state == "deleteDialog") {
            QTest::mouseClick(app.named("discountEditDelete"), Qt::LeftButton);
            QTRY_VERIFY(app.named("confirmDialog"));
        }
        QStringList accessibility;
        // A failed check inside the callback leaves only the callback: that size gets no picture,
        // and the test is already marked as failed.
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            // The list's form changes at 1200 and 768: the new one loads again.
            if (state != "sheet" && state != "deleteDialog")
                QVERIFY2(ready(), qPrintable(QStringLiteral("not ready at %1").arg(size.width())));
            settleLayout();
            app.s.screenshot(QStringLiteral("discounts_%1_%2x%3").arg(state).arg(size.width()).arg(size.height()));
            // The width leads each entry, as in "400: ...", to tell the sizes apart in the joined
            // report.
            for (const QString &problem :
                 accessibilityProblems(app.s.app.get(), {"discountEditScreen", "discountCreateSheet", "confirmDialog"}))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }
};

QEV_TEST_CLASS(DiscountScreenshotsTest)
#include "test_discount_screenshots.moc"
