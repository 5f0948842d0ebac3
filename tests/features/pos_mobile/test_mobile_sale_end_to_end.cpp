/*
 * Plays whole sales by tapping through the phone form's panes, sheets and dialogs, then compares
 * the posted invoice with the order on screen. Test data goes into the fake back office's store
 * before the app is opened, and receipt printing is switched off before paying. Each step waits
 * for the visible result of the one before, such as the title's counter, the shown pane or a
 * closed sheet, because the next tap needs that state. The second test holds back the order's read
 * to fix the sequence of opening the sheet and loading the lines.
 */
#include "phone_sale_fixture.h"
#include "test_registry.h"

using namespace qev;
using namespace testsupport;

// A sale on a phone-wide window from the first tap to the invoice, through the whole app against
// the fake back office.
class MobileSaleEndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A table, a product through the configurator sheet, a calculator line, a step in the orders
    // pane, the sheet with a customer, and cash: one invoice and an empty order.
    void tableToInvoice() {
        PhoneSale app;
        // The name is what the picker searches for later, and the id is what the saved order must
        // carry once this customer is picked.
        app.store().customers.append(
            QJsonObject{{"customer_id", 101907}, {"customer_full_name", "Khách mẫu 7"}, {"phone", "0900000007"}});
        app.openAtTables();
        app.withoutReceiptPrint();
        app.clickTile(1);
        // Choosing a table moves the form on to the products by itself, so no navigation tap is
        // needed before the product row is clicked.
        QTRY_COMPARE(app.mobile()->shownPane(), 1);

        app.clickProductRow("Bạc xỉu");
        QTRY_VERIFY(app.configurator());
        QVERIFY(app.configurator()->isCompact());
        QTest::mouseClick(app.inConfigurator<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        // The number in brackets follows the order: 1 after this product, 2 after the calculator
        // line, 0 once paid.
        QTRY_COMPARE(app.title(), QString("Bàn 1 — Tầng 1 [1]"));
        // The configurator has to be gone before the next tap on the navigation, which it could
        // otherwise cover.
        QTRY_VERIFY(!app.configurator());

        app.tapNav(2);
        app.calculatorName()->setText("Phí ship");
        app.keys("15000");
        app.key("add");
        QTRY_COMPARE(app.title(), QString("Bàn 1 — Tầng 1 [2]"));

        app.tapNav(3);
        MobileOrdersPane *orders = app.orders();
        QVERIFY(orders);
        QTRY_COMPARE(orders->shownRows().size(), 2);
        // Row 1 is the calculator line, as lines keep the order in which they were added. Its step
        // to 2 makes 2 x 15000 = 30000, the fixed part of the total below; the product's share is
        // read from the controller.
        QTest::mouseClick(orders->shownRows().at(1)->findChild<QToolButton *>("mobileOrderLinePlus"), Qt::LeftButton);
        QTRY_COMPARE(app.controller()->state().orderItems().at(1).quantity, 2);
        QTRY_COMPARE(orders->findChild<QLabel *>("mobileOrdersTotal")->text(),
                     NumberFormatter::formatNumber(app.controller()->state().orderItems().at(0).lineTotal() + 30000));

        QTest::mouseClick(orders->findChild<QPushButton *>("mobileOrdersOpenSummary"), Qt::LeftButton);
        QTRY_VERIFY(app.sheet());
        // Cards count lines, not units: three units in two lines give two cards.
        QCOMPARE(app.sheet()->panel()->lineCards().size(), 2);

        QTest::mouseClick(app.inSheet<QPushButton>("customerChip"), Qt::LeftButton);
        CustomerPickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = app.shown<CustomerPickerDialog>()) != nullptr);
        picker->searchField()->setText("Khách mẫu 7");
        // Waits for the search to narrow the list to one row, so that the first row is sure to be
        // the wanted customer.
        QTRY_VERIFY(picker->shownState() == "content" && picker->rows().size() == 1);
        QTest::mouseClick(picker->rows().first(), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<CustomerPickerDialog>());
        QTRY_COMPARE(app.inSheet<QPushButton>("customerChip")->text(), QString("Khách mẫu 7"));
        // The customer must have reached the saved order before the payment starts.
        QTRY_COMPARE(app.ordersOfTable(1).value(0).value("customer_id").toVariant().toString(), QString("101907"));

        // Read while the order still has its lines; after the payment there is nothing left to
        // compare the invoice with.
        const Money due = app.controller()->currentTotals().grandTotal;
        app.payCash();
        QTRY_VERIFY(!app.sheet());
        QTRY_VERIFY(!app.shown<PaymentSheet>());
        QVERIFY(app.controller()->state().orderItems().isEmpty());
        QCOMPARE(app.title(), QString("Bàn 1 — Tầng 1 [0]"));
        QTRY_COMPARE(app.s.snackBarText(), QString("Thanh toán tiền mặt thành công"));
        QCOMPARE(app.invoicePosts().size(), qsizetype(1));
        const QJsonObject invoice = app.invoicePosts().first().jsonObject();
        QCOMPARE(invoice.value("payAmount").toDouble(), due.toDouble());
        // One detail per line: the calculator line counts once although its quantity is 2.
        QCOMPARE(invoice.value("details").toArray().size(), qsizetype(2));
    }

    // The table's order is read while the sheet is already open from the pay bar: the sheet shows
    // the loaded lines as they land, and the payment pays them.
    void sheetOpenedBeforeTheLoad() {
        PhoneSale app;
        // Takes the store's next id and moves the counter on, so an order created later cannot get
        // the same one.
        const qint64 id = app.store().nextOrderId++;
        // Table 3 gets an order with a single line of 2 x 29000 = 58000 and no customer.
        app.store().orders.insert(id, QJsonObject{{"order_id", id},
                                                  {"order_code", QStringLiteral("DH.%1").arg(id)},
                                                  {"ref_transaction_code", QJsonValue::Null},
                                                  {"table_id", app.tableId(3).toLongLong()},
                                                  {"area_id", app.firstArea.toLongLong()},
                                                  {"customer_id", QJsonValue::Null},
                                                  {"description", ""},
                                                  {"details", QJsonArray{QJsonObject{{"product_id", 101503},
                                                                                     {"product_name", "Bạc xỉu"},
                                                                                     {"unit_name", "Ly"},
                                                                                     {"quantity", 2},
                                                                                     {"price", 29000},
                                                                                     {"amount", 58000},
                                                                                     {"reduction_amount", 0}}}}});
        app.fake().failNext("GET", "/api/order/*", FakeFault::stall());
        app.openAtTables();
        app.withoutReceiptPrint();
        app.clickTile(3);
        // From here the read is held, so the sheet opened below has no lines to show yet.
        QTRY_COMPARE(app.fake().stalledCount(), 1);
        QTRY_COMPARE(app.mobile()->shownPane(), 1);
        QTest::mouseClick(app.payBar(), Qt::LeftButton);
        QTRY_VERIFY(app.sheet());
        QVERIFY(app.sheet()->panel()->lineCards().isEmpty());

        app.fake().releaseStalled();
        // The same open sheet must fill itself once the read is answered; it is not reopened.
        QTRY_COMPARE(app.sheet()->panel()->lineCards().size(), 1);
        QCOMPARE(app.inSheet<QLabel>("orderLineQuantity")->text(), QString("x2"));
        app.payCash();
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.invoicePosts().size(), qsizetype(1));
        // The reference shows that the loaded order was the one paid.
        QCOMPARE(app.invoicePosts().first().jsonObject().value("refTransactionCode").toString(),
                 QStringLiteral("DH.%1").arg(id));
        QVERIFY(app.controller()->state().orderItems().isEmpty());
    }
};

QEV_TEST_CLASS(MobileSaleEndToEndTest)

#include "test_mobile_sale_end_to_end.moc"
