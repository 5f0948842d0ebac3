/*
 * Checks the plain-data side of invoice printing: how amounts, quantities and line discounts
 * become text, which code a record is printed under, and how the new invoice is dug out of an API
 * reply. Tests paired with a _data method run once per row, and the row's name shows up in a
 * failure. Records are written as raw JSON and parsed, so key spelling, nulls and number types
 * reach the code as they would from a server. The rows share no state and can run in any order.
 */
#include "features/pos/invoice_print/extract_invoice_from_api_response.h"
#include "features/pos/invoice_print/receipt_text.h"
#include "features/pos/invoice_print/resolve_print_invoice_code.h"
#include "features/printing/domain/invoice_paper_size.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace qev;

namespace {
// Malformed JSON, or a top-level array, gives an empty object here and no error, so a typo in a
// row shows up as an empty record.
QJsonObject parse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }
} // namespace

class ReceiptModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatsMoneyAndQuantities_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("quantity");

        QTest::newRow("zero") << 0.0 << "0"
                              << "0";
        QTest::newRow("hundred") << 100.0 << "100"
                                 << "100";
        QTest::newRow("thousand") << 1000.0 << "1.000"
                                  << "1000";
        QTest::newRow("millions") << 1234567.0 << "1.234.567"
                                  << "1234567";
        QTest::newRow("negative") << -1500.0 << "-1.500"
                                  << "-1500";
        // The two formats part ways on fractions: currency is rounded to a whole number first and
        // then grouped with dots, so 999.5 becomes 1000 and prints "1.000", while a quantity keeps
        // two decimals and gets no grouping.
        QTest::newRow("half rounds up") << 999.5 << "1.000"
                                        << "999.50";
        QTest::newRow("fraction rounds down") << 45000.4 << "45.000"
                                              << "45000.40";
        QTest::newRow("half quantity") << 0.5 << "1"
                                       << "0.50";
        // A quantity without a fraction drops its decimals, so 2.0 prints "2" and not "2.00"; 0.25
        // below keeps both places.
        QTest::newRow("whole double") << 2.0 << "2"
                                      << "2";
        QTest::newRow("quarter") << 0.25 << "0"
                                 << "0.25";
    }
    void formatsMoneyAndQuantities() {
        QFETCH(double, value);
        QFETCH(QString, currency);
        QFETCH(QString, quantity);
        QCOMPARE(invoiceprint::formatCurrency(value), currency);
        QCOMPARE(invoiceprint::formatQuantity(value), quantity);
    }

    // The percentage is shown only when it is a number above zero; otherwise the bare label is
    // used. It is rounded to one decimal, with no trailing zero (10 gives "10%", 33.33 gives
    // "33.3%"), and capped at 100.
    void labelsLineDiscounts_data() {
        QTest::addColumn<std::optional<double>>("percent");
        QTest::addColumn<QString>("label");

        QTest::newRow("no percentage") << std::optional<double>() << "- Giảm giá";
        QTest::newRow("zero") << std::optional<double>(0) << "- Giảm giá";
        QTest::newRow("negative") << std::optional<double>(-5) << "- Giảm giá";
        QTest::newRow("whole") << std::optional<double>(10) << "- Giảm giá (10%)";
        QTest::newRow("one decimal") << std::optional<double>(12.5) << "- Giảm giá (12.5%)";
        QTest::newRow("rounded to one decimal") << std::optional<double>(33.33) << "- Giảm giá (33.3%)";
        // A reduction far beyond the line (or read from "1e999") is at most the whole line.
        QTest::newRow("above the whole line") << std::optional<double>(1e300) << "- Giảm giá (100%)";
        QTest::newRow("infinite") << std::optional<double>(std::numeric_limits<double>::infinity())
                                  << "- Giảm giá (100%)";
        // NaN compares false with everything, so a cap or a sign check alone could let it through;
        // it has to end up as the bare label, unlike infinity, which is capped.
        QTest::newRow("not a number") << std::optional<double>(std::numeric_limits<double>::quiet_NaN())
                                      << "- Giảm giá";
    }
    void labelsLineDiscounts() {
        QFETCH(std::optional<double>, percent);
        QFETCH(QString, label);
        // The amount is the same in each row, so only the percentage can change the label.
        PrintableInvoiceDetail detail;
        detail.discountAmount = 1000;
        detail.discountPercent = percent;
        QCOMPARE(invoiceprint::printableInvoiceDetailDiscountLabel(detail), label);
    }

    // A paid record prefers its invoice code. One that is not paid prefers an order code beginning
    // with "DH.", then other references, and falls back to the invoice code last. Blank or null
    // values count as absent at each step.
    void resolvesTheCodeToPrint_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("code");

        QTest::newRow("paid: invoice code")
            << QByteArray(R"({"payment_status":"1","invoice_code":"HD001","ref_transaction_code":"DH.5"})") << "HD001";
        QTest::newRow("unpaid: order reference")
            << QByteArray(
                   R"({"payment_status":"0","payment_type":"0","invoice_code":"HD001","ref_transaction_code":"DH.5"})")
            << "DH.5";
        // With no status key at all, the payment type decides: 2 makes the record paid, so HD001
        // wins over DH.5.
        QTest::newRow("payment type without status counts as paid")
            << QByteArray(R"({"payment_type":2,"invoice_code":"HD001","ref_transaction_code":"DH.5"})") << "HD001";
        QTest::newRow("camelCase keys")
            << QByteArray(R"({"paymentStatus":"1","invoiceCode":"HD002","refTransactionCode":"DH.6"})") << "HD002";
        QTest::newRow("numeric status") << QByteArray(R"({"payment_status":1,"invoice_code":"HD003"})") << "HD003";
        // A snake_case key that is present but null must not hide the camelCase one, so a test for
        // the key's mere presence would not be enough.
        QTest::newRow("null snake key falls back to camel")
            << QByteArray(R"({"invoice_code":null,"invoiceCode":"HD004","payment_status":"1"})") << "HD004";
        // Two spaces are trimmed to nothing, so even a paid record moves on to its reference, R-9.
        QTest::newRow("blank invoice code of a paid record")
            << QByteArray(R"({"payment_status":"1","invoice_code":"  ","ref_transaction_code":"R-9"})") << "R-9";
        QTest::newRow("DH. order code beats a plain reference")
            << QByteArray(R"({"ref_transaction_code":"R-1","order_code":"DH.7"})") << "DH.7";
        QTest::newRow("open order from the sale screen")
            << QByteArray(
                   R"({"orderCode":"DH.8","ref_transaction_code":"DH.8","payment_status":"0","payment_type":"0"})")
            << "DH.8";
        QTest::newRow("queued payment record")
            << QByteArray(R"({"ref_transaction_code":"DH.9","payment_status":"1"})") << "DH.9";
        // The expected code has no spaces around it: the value is trimmed for printing, not just
        // for the blank check.
        QTest::newRow("only an invoice code") << QByteArray(R"({"invoice_code":" HD010 "})") << "HD010";
        QTest::newRow("order code before invoice code")
            << QByteArray(R"({"order_code":"O-1","invoice_code":"HD011"})") << "O-1";
        QTest::newRow("empty record") << QByteArray("{}") << "";
        // Codes sent as numbers: written as the number, never cast beyond the 64-bit range.
        QTest::newRow("numeric invoice code")
            << QByteArray(R"({"payment_status":1,"invoice_code":9007199254740993})") << "9007199254740993";
        // 2^63 is one above the largest signed 64-bit integer, so it is held as a double and
        // written with 17 significant digits. The row before it uses 2^53 + 1, which a double
        // cannot hold, so its last digit survives only if the value is read as an integer.
        QTest::newRow("invoice code of 2^63")
            << QByteArray(R"({"payment_status":1,"invoice_code":9223372036854775808})") << "9.2233720368547758e+18";
        QTest::newRow("huge numeric reference")
            << QByteArray(R"({"ref_transaction_code":1e300})") << "1.0000000000000001e+300";
    }
    void resolvesTheCodeToPrint() {
        QFETCH(QByteArray, record);
        QFETCH(QString, code);
        QCOMPARE(resolvePrintInvoiceCode(parse(record)), code);
    }

    // The invoice is looked for under "data", one level deeper if that holds another "data". An
    // invoice at the top level, or a list in its place, counts as nothing found.
    void findsTheInvoiceInACreateReply_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("invoice"); // empty: nothing found

        QTest::newRow("data names the invoice")
            << QByteArray(R"({"data":{"invoice_id":7}})") << QByteArray(R"({"invoice_id":7})");
        QTest::newRow("nested data") << QByteArray(R"({"data":{"data":{"invoice_code":"X"}}})")
                                     << QByteArray(R"({"invoice_code":"X"})");
        QTest::newRow("list") << QByteArray(R"({"data":[]})") << QByteArray();
        QTest::newRow("top level invoice is not found") << QByteArray(R"({"invoice_id":7})") << QByteArray();
    }
    void findsTheInvoiceInACreateReply() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, invoice);
        const auto found = extractInvoiceFromApiResponse(parse(body));
        // Presence is compared first; QCOMPARE leaves the test on a mismatch, so the content is
        // compared only for rows that expect an invoice.
        QCOMPARE(found.has_value(), !invoice.isEmpty());
        if (found) QCOMPARE(*found, parse(invoice));
        // A missing reply must be accepted as input and give nothing.
        QVERIFY(!extractInvoiceFromApiResponse(std::nullopt));
    }

    void namesPaperSizes() {
        QCOMPARE(toString(InvoicePaperSize::k58), QStringLiteral("InvoicePaperSize.k58"));
        QCOMPARE(toString(InvoicePaperSize::a5Portrait), QStringLiteral("InvoicePaperSize.a5Portrait"));
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated .moc has to be included after the class;
// without it the class's meta-object is not defined and linking fails.
QEV_TEST_CLASS(ReceiptModelTest)
#include "test_receipt_model.moc"
