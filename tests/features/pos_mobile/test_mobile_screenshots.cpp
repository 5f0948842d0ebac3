/*
 * Drives the phone form through a real order and collects layout and accessibility problems along
 * the way, taking a picture at each stop. A table must be chosen and the order filled before the
 * orders pane and the payment sheet have anything to show, so the steps build on each other.
 * Sheets open and close asynchronously, hence the QTRY_ waits between clicks.
 */
#include "accessibility_check.h"
#include "phone_sale_fixture.h"
#include "test_registry.h"

using namespace qev;
using namespace testsupport;

namespace {

// Bàn 1 on the phone form with three lines and a note and a surcharge on the order.
void ringUp(PhoneSale &app) {
    app.openAtTables();
    app.clickTile(1);
    QTRY_COMPARE(app.mobile()->shownPane(), 1);
    for (const char *name : {"Bạc xỉu", "Trà sữa trân châu đường đen", "Tiramisu"}) {
        app.clickProductRow(name);
        QTRY_VERIFY(app.configurator());
        QTest::mouseClick(app.inConfigurator<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        // Wait until the sheet is gone; otherwise the next round would find the old one still open
        // and click its button.
        QTRY_VERIFY(!app.configurator());
    }
    QTRY_COMPARE(app.controller()->state().orderItems().size(), qsizetype(3));
    runTask(app.controller()->setOrderNote("Khách ngồi ngoài sân"));
    app.controller()->applyOrderSurcharge(0, 5);
    // The order must have reached the fake back office before the caller moves on.
    QTRY_COMPARE(app.ordersOfTable(1).size(), 1);
}

QStringList checks(PhoneSale &app, QWidget *shown) {
    // Pending layout work has to finish first, or half-placed widgets would be measured. The
    // layout check covers the whole window, the accessibility check only the widget passed in.
    settleLayout();
    return layoutProblems(app.s.app.get()) + accessibilityProblems(shown);
}

} // namespace

// The phone form's product list, orders pane and sheets at 400 px: laid out without clipping or
// overlap, every control named, and in pictures for the eye.
class MobileScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void panesAndSheets() {
        PhoneSale app;
        ringUp(app);

        QStringList problems = checks(app, app.products());
        app.s.screenshot("mobile_product_list");
        app.tapNav(3);
        problems << checks(app, app.orders());
        app.s.screenshot("mobile_orders_pane");

        QTest::mouseClick(app.orders()->findChild<QPushButton *>("mobileOrdersOpenSummary"), Qt::LeftButton);
        QTRY_VERIFY(app.sheet());
        problems << checks(app, app.sheet());
        app.s.screenshot("mobile_order_sheet");
        QTest::mouseClick(app.inSheet<QPushButton>("payButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<PaymentSheet>());
        problems << checks(app, app.shown<PaymentSheet>());
        app.s.screenshot("mobile_payment_sheet");
        // Judged last, so the pictures are all taken and one failure lists the problems of each
        // stop.
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // Without a table: the hint over the list.
    void productListWithoutTable() {
        PhoneSale app;
        app.openAtTables();
        app.tapNav(1);
        // The products load even with no table chosen; wait for the list before checking it.
        QTRY_COMPARE(app.products()->shownState(), QString("list"));
        const QStringList problems = checks(app, app.products());
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        app.s.screenshot("mobile_product_list_no_table");
    }

    void configuratorSheet() {
        PhoneSale app;
        app.openAtTables();
        app.clickTile(1);
        QTRY_COMPARE(app.mobile()->shownPane(), 1);
        app.clickProductRow("Trà sữa trân châu đường đen");
        QTRY_VERIFY(app.configurator());
        // Called directly because this case takes only a picture and does not go through checks().
        settleLayout();
        app.s.screenshot("mobile_configurator_sheet");
    }
};

QEV_TEST_CLASS(MobileScreenshotsTest)

#include "test_mobile_screenshots.moc"
