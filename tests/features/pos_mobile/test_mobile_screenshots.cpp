#include "accessibility_check.h"
#include "mobile_panes_fixture.h"
#include "test_registry.h"

using namespace qev;
using namespace testsupport;

namespace {

// Bàn 1 with three lines, one with toppings and a note, and a surcharge.
void ringUp(MobilePanesApp &app) {
    app.openMobile();
    app.chooseTable(1);
    app.addLine("Bạc xỉu", 29000, 1, "Nhỏ", "CF03");
    app.addLine("Trà sữa trân châu đường đen", 42000, 2, "Lớn", "TS01");
    app.addLine("Món", 12000, 1, "");
    runTask(app.controller()->setOrderNote("Khách ngồi ngoài sân"));
    app.controller()->applyOrderSurcharge(0, 5);
    QTRY_COMPARE(app.ordersOfTable(1).size(), 1);
}

QStringList checks(MobilePanesApp &app, QWidget *shown) {
    settleLayout();
    return layoutProblems(app.s.app.get()) + accessibilityProblems(shown);
}

} // namespace

// The phone-wide panes and sheets at 400 px: laid out without clipping or overlap, every control
// named, and in pictures for the eye.
class MobileScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void panesAndSheets() {
        MobilePanesApp app;
        ringUp(app);

        MobileProductList *list = app.productList();
        QTRY_COMPARE(list->shownState(), QString("list"));
        QStringList problems = checks(app, list);
        app.s.screenshot("mobile_product_list");
        list->hide();

        MobileOrdersPane *pane = app.ordersPane();
        problems << checks(app, pane);
        app.s.screenshot("mobile_orders_pane");
        pane->hide();

        MobileOrderSheet *sheet = app.openSheet();
        QVERIFY(sheet);
        problems << checks(app, sheet);
        app.s.screenshot("mobile_order_sheet");
        QTest::mouseClick(app.inSheet<QPushButton>("payButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<PaymentSheet>());
        problems << checks(app, app.shown<PaymentSheet>());
        app.s.screenshot("mobile_payment_sheet");
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    void configuratorSheet() {
        MobilePanesApp app;
        app.openMobile();
        app.chooseTable(1);
        MobileProductList *list = app.productList();
        QTRY_COMPARE(list->shownState(), QString("list"));
        list->setQuery("trân châu");
        QCOMPARE(list->rowNames().size(), qsizetype(1));
        const QRect row = list->view()->visualRect(list->view()->listModel()->index(0));
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY(app.configurator());
        settleLayout();
        app.s.screenshot("mobile_configurator_sheet");
    }
};

QEV_TEST_CLASS(MobileScreenshotsTest)

#include "test_mobile_screenshots.moc"
