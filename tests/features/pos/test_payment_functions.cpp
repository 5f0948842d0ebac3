/*
 * Checks the calculations behind a payment without an app, a till or a back office: the cash
 * suggestions, the cash field, what each method pays, the invoice payload and its reference code.
 * The payload tests run through one chain: an order gets its totals, sale() combines them with the
 * payment method and the money entered, and buildInvoicePayload turns the result into JSON. Tests
 * with many cases take their rows from the slot of the same name ending in _data. No state is kept
 * between tests, so they can run in any order.
 */
#include "features/pos/presentation/controllers/invoice_payload.h"
#include "features/pos/presentation/controllers/payment_amounts.h"
#include "sale_order_fixture.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTest>

#include <cmath>
#include <limits>

using namespace qev;

using postest::normalized;
using postest::SaleOrderFixture;

// Lets the enum travel in a QVariant, which is how Qt Test holds the "method" column of
// paidAmounts. The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(qev::OrderPaymentMethod)

namespace {

// Single quotes become double quotes, so the expected JSON stays readable in a C++ literal; a text
// in it therefore cannot contain an apostrophe. Malformed JSON gives an empty object, which shows
// up only as a failed comparison.
QJsonObject parse(const char *text) { return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object(); }

PendingOrderAccount account() {
    // The account number carries spaces on purpose: the payload is expected to hold 'AC-77', so
    // trimming is tested along with the rest.
    return PendingOrderAccount{QStringLiteral("owner-key"),        123,      QStringLiteral("  AC-77 "), 101,
                               QStringLiteral("Hạt Mộc - Lê Lợi"), QString()};
}

// 2 x 45 000 with 10 000 off and 1 x 105 000: 185 000 to pay.
SaleOrder order185k() {
    SaleOrder order;
    order.localId = 7;
    // payloadKeyForKey changes these lines by position, the discounted one at 0 and the plain one
    // at 1, so their order matters.
    order.items = {SaleOrderFixture::line(QStringLiteral("Trà đào cam sả"), 45000, 2, 10000),
                   SaleOrderFixture::line(QStringLiteral("Bánh mì chảo"), 105000)};
    return order;
}

// Totals come from the order as passed in, so a test changes the order first and then calls this.
// The same grand total goes to the invoice and to amountPaid, which keeps the amount due and the
// change in agreement. VAT counts at 8 % only when vat is true.
InvoiceSale sale(OrderPaymentMethod method, Money entered, SaleOrder order = order185k(), bool vat = false) {
    const OrderTotals totals = OrderTotals::of(order.items, order.surchargeAmount, order.surchargePercent, vat, 8);
    return InvoiceSale{account(),
                       order,
                       totals,
                       method,
                       amountPaid(method, entered, totals.grandTotal),
                       QStringLiteral("DH.000042"),
                       QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2))};
}

} // namespace

class PaymentFunctionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected lists fit one pattern: the amount due, then the next multiples of 5 000, 10 000
    // and 20 000 above it, with duplicates dropped. 47 000 gives 50 000, 50 000 and 60 000, so
    // three amounts remain with the due one.
    void quickAmounts_data() {
        QTest::addColumn<double>("due");
        QTest::addColumn<QList<double>>("amounts");
        QTest::newRow("47 000") << 47000.0 << QList<double>{47000, 50000, 60000};
        // A round amount still moves up to the next multiple, so nothing collapses here: 45 000,
        // 50 000 and 60 000 all differ.
        QTest::newRow("40 000: a multiple of 5 000 and 10 000") << 40000.0 << QList<double>{40000, 45000, 50000, 60000};
        QTest::newRow("15 000") << 15000.0 << QList<double>{15000, 20000};
        QTest::newRow("185 000") << 185000.0 << QList<double>{185000, 190000, 200000};
        // With nothing to pay, not even the due amount itself is offered.
        QTest::newRow("0: none") << 0.0 << QList<double>{};
        QTest::newRow("below 0: none") << -5000.0 << QList<double>{};
    }
    void quickAmounts() {
        QFETCH(double, due);
        QFETCH(QList<double>, amounts);
        QList<double> offered;
        // The qev:: prefix is needed: inside this class the plain name finds the test slot, which
        // hides the free function.
        for (const Money amount : qev::quickAmounts(Money::fromAmount(due))) offered << amount.toDouble();
        QCOMPARE(offered, amounts);
    }

    // The cash field keeps digits only and regroups them; the same text reads back as its amount.
    void cashField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("amount");
        QTest::newRow("plain digits") << "1250000"
                                      << "1.250.000" << 1250000.0;
        // Dots are only separators, never a decimal point: typing 5 after 1.234 leaves the digits
        // 12345, regrouped from the right.
        QTest::newRow("a digit typed into grouped text") << "1.234.5"
                                                         << "12.345" << 12345.0;
        QTest::newRow("letters and punctuation dropped") << "12a,3 đ"
                                                         << "123" << 123.0;
        QTest::newRow("leading zeros") << "0005"
                                       << "5" << 5.0;
        QTest::newRow("a minus sign is not a digit") << "-500"
                                                     << "500" << 500.0;
        QTest::newRow("every digit deleted") << ""
                                             << "" << 0.0;
        QTest::newRow("no digit at all") << "abc"
                                         << "" << 0.0;
        // Only 0 to 9 count. A Unicode digit test such as QChar::isDigit would let these two
        // through.
        QTest::newRow("digits of another script") << QString::fromUtf8("٣٤") << "" << 0.0;
        // Shown as typed; as an amount it stops at the money limit, like every amount that enters.
        QTest::newRow("the largest 64-bit integer") << "9223372036854775807"
                                                    << "9.223.372.036.854.775.807" << double(Money::limit);
        // One more than the largest qint64 is shown as 0, neither wrapped nor cut short. That
        // differs from text without digits, which leaves the field empty.
        QTest::newRow("beyond 64 bits") << "9223372036854775808"
                                        << "0" << 0.0;
    }
    void cashField() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, amount);
        // The previous text is the same in every row, so the result is expected to follow from the
        // typed text alone.
        const ThousandSeparatorInputFormatter::Value value = ThousandSeparatorInputFormatter::formatEditUpdate("1.000",
                                                                                                               typed);
        QCOMPARE(value.text, shown);
        // The cursor goes to the end of the regrouped text, whose length can differ from what was
        // typed.
        QCOMPARE(value.cursorPosition, int(shown.size()));
        // Reads the raw typed text, not the formatted one, so parseAmount has to drop the same
        // characters by itself.
        QCOMPARE(parseAmount(typed).toDouble(), amount);
    }

    void methods() {
        QCOMPARE(paymentMethodLabel(OrderPaymentMethod::cash), QStringLiteral("Thanh toán tiền mặt"));
        QCOMPARE(paymentMethodLabel(OrderPaymentMethod::card), QStringLiteral("Thanh toán bằng thẻ"));
        QCOMPARE(paymentMethodLabel(OrderPaymentMethod::voucher), QStringLiteral("Thanh toán bằng voucher"));
        // The numbers are written out because paidAmounts compares paymentType with
        // paymentTypeCode itself and would not notice a changed code.
        QCOMPARE(paymentTypeCode(OrderPaymentMethod::cash), 1);
        QCOMPARE(paymentTypeCode(OrderPaymentMethod::card), 2);
        QCOMPARE(paymentTypeCode(OrderPaymentMethod::voucher), 3);
    }

    // What each method sends as paid, cash and change, on a grand total of 185 000.
    void paidAmounts_data() {
        QTest::addColumn<OrderPaymentMethod>("method");
        QTest::addColumn<double>("entered");
        QTest::addColumn<double>("pay");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("change");
        // Card pays exactly the grand total, and cashAmount stays 0 because no cash changes hands.
        QTest::newRow("card ignores the entry") << OrderPaymentMethod::card << 999999.0 << 185000.0 << 0.0 << 0.0;
        QTest::newRow("cash 200 000: 15 000 back")
            << OrderPaymentMethod::cash << 200000.0 << 200000.0 << 200000.0 << 15000.0;
        QTest::newRow("cash exact") << OrderPaymentMethod::cash << 185000.0 << 185000.0 << 185000.0 << 0.0;
        QTest::newRow("voucher pays what was entered")
            << OrderPaymentMethod::voucher << 185000.0 << 185000.0 << 0.0 << 0.0;
    }
    void paidAmounts() {
        QFETCH(OrderPaymentMethod, method);
        QFETCH(double, entered);
        QFETCH(double, pay);
        QFETCH(double, cash);
        QFETCH(double, change);
        // Checked in the finished payload, so amountPaid and the way its result reaches the JSON
        // are tested together. The invoice's own amount stays 185 000 however much is handed over.
        const QJsonObject payload = buildInvoicePayload(sale(method, Money::fromAmount(entered)));
        QCOMPARE(payload.value("amount").toDouble(), 185000.0);
        QCOMPARE(payload.value("paymentType").toInt(), paymentTypeCode(method));
        QCOMPARE(payload.value("payAmount").toDouble(), pay);
        QCOMPARE(payload.value("cashAmount").toDouble(), cash);
        QCOMPARE(payload.value("changeAmount").toDouble(), change);
    }

    // The whole invoice of a sale at a table, with a customer, toppings, a note, a surcharge and
    // VAT, key for key.
    void payloadKeyForKey() {
        SaleOrder order = order185k();
        order.areaId = QStringLiteral("101001");
        order.areaName = QStringLiteral("Tầng 1");
        order.table = SaleOrderFixture::table(3);
        order.customer = PosCustomer{QStringLiteral("101802"), QStringLiteral("Trần Văn Minh"),
                                     QStringLiteral("0903123456")};
        order.note = QStringLiteral("Ít đá"); // stays with the pending order
        order.surchargePercent = 10;
        // 9 000 off 2 x 45 000 is 10 % of the line, or 4 500 a piece: the three reduction values
        // of the first row.
        order.items[0].discountAmount = 9000;
        // A line's note becomes its row's description, while the order's note leaves the invoice's
        // description empty.
        order.items[1].note = QStringLiteral("Không hành");
        order.items[1].toppings = {
            PosToppingOption{QStringLiteral("T1"), QStringLiteral("Thêm"), QStringLiteral("Trứng"), 10000}};
        // Lines 81 000 and 115 000 (105 000 + the topping); subtotal 205 000, 9 000 off, VAT 8 %
        // of 196 000 = 15 680, surcharge 10 % of 205 000 = 20 500: 232 180.
        const QJsonObject payload = buildInvoicePayload(sale(OrderPaymentMethod::cash, 250000, order, true));
        // Discounts on lines appear in productReductionAmount, so the invoice-wide reductionAmount
        // is 0 and totalAmount stays at 205 000 before discount. Change is 250 000 - 232 180 = 17
        // 820. The topping raises its row's amount to 115 000 but not its price.
        const QJsonObject expected = parse(R"({
            'accountId': 123, 'accountNo': 'AC-77', 'locationId': 101, 'locationName': 'Hạt Mộc - Lê Lợi',
            'invoiceType': 3, 'receiveIssue': 2, 'invoiceName': 'Hóa đơn bán hàng', 'invoiceFullname': '',
            'tableId': '101103', 'tableName': 'Bàn 3', 'areaId': '101001', 'areaName': 'Tầng 1',
            'customerId': '101802', 'customerName': 'Trần Văn Minh',
            'details': [
              {'productId': '@P1', 'productCode': 'SP-Trà', 'productName': 'Trà đào cam sả', 'productType': '1',
               'productCategoryId': '0', 'categoryName': '', 'manufactureId': '0', 'manufactureName': '',
               'productUnitId': '1', 'unitName': 'Ly', 'baseUnitId': '1', 'quantity': 2, 'baseQuantity': 2,
               'productPrice': 45000, 'price': 45000, 'amount': 81000, 'description': '', 'toppings': [],
               'reductionPrice': 4500, 'reductionPercent': 10, 'reductionAmount': 9000},
              {'productId': '@P2', 'productCode': 'SP-Bán', 'productName': 'Bánh mì chảo', 'productType': '1',
               'productCategoryId': '0', 'categoryName': '', 'manufactureId': '0', 'manufactureName': '',
               'productUnitId': '1', 'unitName': 'Ly', 'baseUnitId': '1', 'quantity': 1, 'baseQuantity': 1,
               'productPrice': 105000, 'price': 105000, 'amount': 115000, 'description': 'Không hành',
               'toppings': [{'topping_id': 'T1', 'topping_option_id': 'T1', 'topping_name': 'Thêm',
                             'topping_option_name': 'Trứng', 'topping_amount': 10000, 'price': 10000, 'quantity': 1}],
               'reductionPrice': 0, 'reductionPercent': 0, 'reductionAmount': 0}],
            'description': '', 'refTransactionCode': 'DH.000042',
            'totalAmount': 205000, 'productAmount': 205000, 'productReductionAmount': 9000,
            'reductionAmount': 0, 'reductionPercent': 0,
            'surchargeAmount': 20500, 'taxAmount': 15680, 'amount': 232180,
            'paymentType': 1, 'paymentStatus': 1, 'payAmount': 250000, 'cashAmount': 250000, 'changeAmount': 17820,
            'dispStatus': 1, 'invoiceDate': '2025-03-07 09:05:02'})");
        // '@P1' and '@P2' are placeholders, replaced by the product ids the order's lines really
        // carry. Qt's JSON getters return copies, so each changed row and then the whole array
        // must be put back.
        QJsonObject want = expected;
        QJsonArray details = want.value("details").toArray();
        for (int i = 0; i < details.size(); ++i) {
            QJsonObject row = details[i].toObject();
            row.insert("productId", order.items[i].productId);
            details[i] = row;
        }
        want.insert("details", details);
        QCOMPARE(normalized(payload), normalized(want));
    }

    // A walk-in sale without table management: no table, no area, no customer.
    void payloadWithoutTableOrCustomer() {
        // An entry of 0 is enough, as card ignores it.
        const QJsonObject payload = buildInvoicePayload(sale(OrderPaymentMethod::card, 0));
        // Comparing with Null also proves the key is there, since a missing key reads as
        // Undefined. Ids without a value are null, names are empty strings, and only the
        // customer's name falls back to a label.
        QCOMPARE(payload.value("tableId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(payload.value("tableName"), QJsonValue(""));
        QCOMPARE(payload.value("areaId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(payload.value("areaName"), QJsonValue(""));
        QCOMPARE(payload.value("customerId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(payload.value("customerName"), QJsonValue("Khách lẻ"));
    }

    void referenceCodes_data() {
        QTest::addColumn<QString>("orderCode"); // "<none>": no code
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("expected"); // "*" ends a prefix
        const QDateTime march7(QDate(2025, 3, 7), QTime(23, 59, 59));
        QTest::newRow("the order's code, trimmed") << "  DH.000123 " << march7 << "DH.000123";
        QTest::newRow("no code: a fresh one") << "<none>" << march7 << "DH.250307.123.*";
        QTest::newRow("blank code: a fresh one") << "   " << march7 << "DH.250307.123.*";
        // The year is taken modulo 100 without padding, so 2105 gives 5 and the date part is
        // 50307. Month and day do keep their leading zeros, as the next row shows with 0101.
        QTest::newRow("year 2105 is one digit") << "" << QDateTime(QDate(2105, 3, 7), QTime(9, 0)) << "DH.50307.123.*";
        QTest::newRow("1 January 2030") << "" << QDateTime(QDate(2030, 1, 1), QTime(0, 0)) << "DH.300101.123.*";
    }
    void referenceCodes() {
        QFETCH(QString, orderCode);
        QFETCH(QDateTime, at);
        QFETCH(QString, expected);
        const std::optional<QString> code = orderReferenceCode(
            orderCode == "<none>" ? std::nullopt : std::optional<QString>(orderCode));
        if (!expected.endsWith('*')) {
            QCOMPARE(code, std::optional<QString>(expected));
            return;
        }
        // An empty result tells the caller to make a fresh code.
        QVERIFY(!code);
        const qint64 ms = at.toMSecsSinceEpoch();
        // The milliseconds are passed apart from the date, so a caller can move on to the next one
        // when a code is taken while the date part stays the same. chopped(1) removes the "*"
        // before the number is appended.
        QCOMPARE(freshReferenceCode(at, 123, ms), expected.chopped(1) + QString::number(ms));
    }
};

// The moc include has to follow the class: Q_OBJECT stands in a .cpp file here, and the generated
// code needs the full class definition.
QEV_TEST_CLASS(PaymentFunctionsTest)
#include "test_payment_functions.moc"
