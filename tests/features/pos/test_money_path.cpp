#include "features/pos/domain/models/pos_line_discount.h"
#include "features/pos/presentation/controllers/receipt_model_builder.h"
#include "features/pos/presentation/widgets/payment_sheet.h"
#include "payment_fixture.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace qev;
using namespace testsupport;
using postest::PaymentFixture;

namespace {

// A JSON amount as whole dong; fails the test when it is not whole.
qint64 dongOf(const QJsonValue &value, const char *what) {
    const double d = value.toDouble(-1);
    if (d != std::floor(d) || d < 0)
        QTest::qFail(qPrintable(QStringLiteral("%1 is not whole dong").arg(what)), __FILE__, __LINE__);
    return qint64(d);
}

qint64 sumOfLines(const QJsonObject &body) {
    qint64 sum = 0;
    for (const QJsonValue &row : body.value("details").toArray())
        sum += dongOf(row.toObject().value("amount"), "a line");
    return sum;
}

} // namespace

// One sale's money from the lines to the receipt: whatever the order holds (a typed fractional
// discount, a fractional amount read back, percents of odd amounts, free lines, 10^12 dong), the
// amount the sheet pre-fills is paid as it is, and the pending order, the invoice and the receipt
// agree with the panel to the dong.
class MoneyPathTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void agreesToTheDong_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<qint64>("due");
        // 2 x 45 000 with a store discount of 1 500,6 đ: 1 501 off.
        QTest::newRow("fractional amount discount") << "amount discount" << qint64(88499);
        // Read back: 0.5 kg at 90 001 (45 000.5 -> 45 001) with 1 500.5 off (-> 1 501).
        QTest::newRow("fractional read-back") << "read back" << qint64(43500);
        // 3 x 12 345 = 37 035; 7 % off = 2 592; VAT 8 % of 34 443 = 2 755; surcharge 3 % of 37 035 = 1 111.
        QTest::newRow("percents of odd amounts") << "percents" << qint64(38309);
        QTest::newRow("0 đ lines") << "free lines" << qint64(15000);
        // 999 999 999 999 with VAT 8 %: 80 000 000 000 tax.
        QTest::newRow("10^12 đ") << "huge" << qint64(1'079'999'999'999);
    }
    void agreesToTheDong() {
        QFETCH(QString, order);
        QFETCH(qint64, due);
        PaymentFixture f;
        if (order == "percents" || order == "huge") {
            AccountConfigChanges changes;
            changes.systemParameters = QJsonObject{
                {TableManagementStorage::parameterCode(), "1"}, {"SP_SELL_VAT_OPTION", "1"}, {"SP_SELL_VAT_VALUE", 8}};
            f.configure(changes);
            f.c().pageShown(); // asks the back office for the store's percent: 8 in the demo café
            QTRY_COMPARE(f.c().sellVatPercent(), 8.0);
        }
        f.choose(1);
        if (order == "amount discount") {
            PosOrderItem item = f.line(QStringLiteral("Trà đào"), 45000, 2);
            item.discountAmount = tablePosLineDiscountFor({"d"}, {PosDiscount{"d", "d", 1500.6, "AMOUNT"}},
                                                          item.grossAmount());
            f.add(item);
        } else if (order == "read back") {
            f.add(f.line(QStringLiteral("Cá hồi (kg)"), 90000));
            const qint64 id = f.orderOfTable(1);
            QJsonObject stored = f.store().orders.value(id);
            QJsonObject row = stored.value("details").toArray().first().toObject();
            row.insert("quantity", "0.5");
            row.insert("price", "90001");
            row.insert("reduction_amount", "1500.5");
            stored.insert("details", QJsonArray{row});
            f.store().orders.insert(id, stored);
            f.choose(2);
            f.choose(1);
            QCOMPARE(f.state().orderItems().size(), 1);
            QCOMPARE(f.state().orderItems().first().quantity, 0.5);
            // The back office keeps what the till reads: the next save writes the line back.
            f.c().applyOrderSurcharge(0, 0);
            runTask(f.c().setOrderNote(QStringLiteral("cân lại")));
        } else if (order == "percents") {
            PosOrderItem item = f.line(QStringLiteral("Bánh"), 12345, 3);
            item.discountAmount = tablePosLineDiscountFor({"p"}, {PosDiscount{"p", "p", 7, "PERCENT"}},
                                                          item.grossAmount());
            f.c().applyOrderSurcharge(0, 3);
            f.add(item);
        } else if (order == "free lines") {
            f.add(f.line(QStringLiteral("Nước lọc"), 0, 2));
            f.add(f.line(QStringLiteral("Bánh flan"), 15000));
        } else {
            f.add(f.line(QStringLiteral("Tranh"), 999'999'999'999.0));
        }
        const OrderTotals totals = f.c().currentTotals();
        QCOMPARE(totals.grandTotal.dong(), due);

        // The pending order: its lines and amount are the panel's (VAT is not part of it).
        QJsonObject pending;
        for (const FakeRequest &r : f.fake().requests())
            if ((r.method == "POST" && r.path == "/api/order") ||
                (r.method == "PUT" && r.path.startsWith("/api/order/")))
                pending = r.jsonObject();
        QCOMPARE(dongOf(pending.value("amount"), "pending amount") + totals.tax.dong(), due);
        QCOMPARE(sumOfLines(pending), totals.netSubtotal.dong());
        QCOMPARE(dongOf(pending.value("surchargeAmount"), "pending surcharge"), totals.surcharge.dong());

        // The sheet pre-fills the amount due, and that amount is taken as it is.
        PaymentSheet sheet(totals.grandTotal, QStringLiteral("Khách lẻ"), false, false);
        const Money prefilled = parseAmount(sheet.cashField()->text());
        QCOMPARE(prefilled.dong(), due);
        QCOMPARE(sheet.statusText(), QStringLiteral("Tiền thừa trả khách: 0đ"));
        QVERIFY(f.pay(OrderPaymentMethod::cash, prefilled));

        const QJsonObject invoice = f.fake().requestsTo("POST", "/api/invoice").last().jsonObject();
        QCOMPARE(dongOf(invoice.value("amount"), "amount"), due);
        QCOMPARE(dongOf(invoice.value("payAmount"), "payAmount"), due);
        QCOMPARE(dongOf(invoice.value("cashAmount"), "cashAmount"), due);
        QCOMPARE(dongOf(invoice.value("changeAmount"), "changeAmount"), 0);
        QCOMPARE(sumOfLines(invoice) + dongOf(invoice.value("taxAmount"), "tax") +
                     dongOf(invoice.value("surchargeAmount"), "surcharge"),
                 due);
        QCOMPARE(dongOf(invoice.value("totalAmount"), "subtotal") -
                     dongOf(invoice.value("productReductionAmount"), "discount"),
                 sumOfLines(invoice));

        // The automatic receipt prints the same figures.
        QCOMPARE(f.printer->printed.size(), 1);
        const PrintableInvoice receipt = ReceiptModelBuilder::compose({}, f.printer->printed.first().receipt).invoice;
        QCOMPARE(receipt.totalAmount.dong(), due);
        QCOMPARE(receipt.paidAmount.dong(), due);
        QCOMPARE(receipt.changeAmount, Money(0));
        Money lines;
        for (const PrintableInvoiceDetail &detail : receipt.details) lines += detail.amount;
        QCOMPARE(lines + receipt.taxAmount + receipt.surchargeAmount, Money(due));
    }
};

QEV_TEST_CLASS(MoneyPathTest)
#include "test_money_path.moc"
