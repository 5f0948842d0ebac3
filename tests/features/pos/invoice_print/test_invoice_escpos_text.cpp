/*
 * Builds receipts as ESC/POS text payloads and checks the bytes a printer would get. Two golden
 * tables spell out the whole byte sequence of an 80 mm and a 58 mm receipt; hexTable turns them
 * into bytes and goldenBytes compares these with what buildInvoiceEscPosTextPayload returns. The
 * other tests vary the sample receipt (copies, amounts, typed text) and, apart from the copies
 * test, read the payload back through decodeEscPos as runs and lines. They check decoded.error
 * first, because the decoded content only counts if the payload could be read to its end.
 */
#include "escpos_decoder.h"
#include "features/pos/invoice_print/invoice_escpos_text.h"
#include "features/pos/invoice_print/receipt_text.h"
#include "receipt_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::testsupport;

// QTest::addColumn takes types known to Qt's meta-object system, so both are registered before
// goldenBytes_data uses them as columns. The macro belongs at global scope, hence its place ahead
// of the anonymous namespace.
Q_DECLARE_METATYPE(InvoicePrintConfig)
Q_DECLARE_METATYPE(PrintableInvoice)

namespace {
// The sample receipt (every row) on the 80 mm roll, one copy.
const char *const receipt80 = R"(
1B 40                                                   # init
1B 24 00 00 1B 61 31 1B 45 01 1C 2E "HOA DON BAN HANG" 0A
1B 61 30 1B 45 00 1C 2E                                 # back to the default style
1B 24 00 00 1B 61 31 1B 45 01 1C 2E "Quan Ca Phe Duong Pho" 0A
1B 24 00 00 1B 61 30 1C 2E "12 Le Loi, Quan 1" 0A
1B 24 00 00 1C 2E "028 3822 1234 | 0909 123 456" 0A
1B 24 00 00 1B 45 00 1C 2E "------------------------------------------------" 0A
1B 24 00 00 1B 45 01 1C 2E "HD: HD001" 0A
1B 24 00 00 1C 2E "Ngay: 05/03/2025 09:07" 0A
1B 24 00 00 1C 2E "KH: Khach le" 0A
1B 24 00 00 1C 2E "Ban: Ban 3 - Tang 1" 0A
1B 24 00 00 1C 2E "Giao nhanh" 0A
1B 24 00 00 1B 45 00 1C 2E "------------------------------------------------" 0A
1B 24 00 00 1C 2E "Tra sua tran chau"                  # 7/12 at 0
1B 24 6B 01 1B 61 31 1C 2E "x 2"                        # 2/12 centred at 363
1B 24 F2 01 1B 61 32 1C 2E "45.000" 0A                  # 3/12 right at 498
1B 24 00 00 1B 61 30 1C 2E "  + Da: it 0" 0A
1B 24 00 00 1C 2E "  + Thach 5.000" 0A
1B 24 00 00 1C 2E "  - Giam gia (10%) 5.000" 0A
1B 24 00 00 1C 2E "   It ngot" 0A
1B 24 00 00 1C 2E "Mon so 2"
1B 24 6B 01 1B 61 31 1C 2E "x 1"
1B 24 F2 01 1B 61 32 1C 2E "10.000" 0A
1B 24 00 00 1B 61 30 1C 2E "------------------------------------------------" 0A
1B 24 00 00 1B 45 01 1C 2E "Tong SL: 3" 0A
1B 24 00 00 1C 2E "Tien hang" 1B 24 F2 01 1B 61 32 1C 2E "55.000" 0A
1B 24 00 00 1B 61 30 1C 2E "Giam gia" 1B 24 F2 01 1B 61 32 1C 2E "-5.000" 0A
1B 24 00 00 1B 61 30 1C 2E "Thue" 1B 24 FE 01 1B 61 32 1C 2E "4.400" 0A
1B 24 00 00 1B 61 30 1C 2E "Phu phi" 1B 24 FE 01 1B 61 32 1C 2E "2.000" 0A
1B 24 00 00 1B 61 30 1C 2E "TONG CONG" 1B 24 F2 01 1B 61 32 1C 2E "56.400" 0A
1B 61 30 1B 45 00 1C 2E                                 # back to the default style
1B 24 00 00 1B 45 01 1C 2E "Khach dua: 100.000 d" 0A
1B 24 00 00 1C 2E "Tien thua: 43.600 d" 0A
1B 24 00 00 1B 45 00 1C 2E "------------------------------------------------" 0A
1B 24 00 00 1B 61 31 1B 45 01 1C 2E "Cam on quy khach!" 0A
1B 24 00 00 1C 2E "Hen gap lai" 0A
1B 64 02 0A 0A 0A 0A 0A 1D 56 30
)";

// A short receipt on the 58 mm roll: no phone, a name and an amount too long for their columns,
// tax without showTax, a staff name, a footer with an empty line.
PrintableInvoice shortReceipt() {
    PrintableInvoice invoice;
    invoice.invoiceCode = QStringLiteral("DH.0042");
    invoice.invoiceDate = QDateTime(QDate(2025, 12, 31), QTime(23, 59));
    invoice.storeName = QStringLiteral("Cafe Sữa");
    // Blanks around typed values are dropped: this prints as "5 Hang Be", and the staff name below
    // as "NV: Lan".
    invoice.storeAddress = QStringLiteral(" 5 Hàng Bè ");
    invoice.customerName = QStringLiteral("Khách lẻ");
    invoice.staffName = QStringLiteral(" Lan ");
    PrintableInvoiceDetail line;
    line.productName = QStringLiteral("Bánh mì thịt nướng đặc biệt");
    line.quantity = 1;
    line.unitPrice = 1234567;
    line.amount = 1234567;
    // A note of blanks alone prints no row under its line.
    line.note = QStringLiteral("  ");
    invoice.details = {line};
    invoice.totalQuantity = 1;
    invoice.subtotal = 1234567;
    // Neither this nor the discount gets a row: shortConfig turns showTax off, and the discount is
    // below 0. The total is printed as given, not worked out from these fields.
    invoice.taxAmount = 1000;
    invoice.discountAmount = -5;
    invoice.totalAmount = 1234567;
    invoice.paidAmount = 1234567;
    return invoice;
}

// Offsets after 1B 24 are in dots, low byte first: 0E 01 is 0x010E = 270. A character takes 12
// dots and right-aligned text ends at 378, so the 9 characters of "1.234.567" start at 378 - 9 *
// 12 = 270, and an empty cell sits at 378 itself (7A 01). The quantity is centred on 253, so "x 1"
// starts at 253 - 18 = 235 (EB 00). On the 80 mm roll right-aligned text ends at 570.
const char *const receipt58 = R"(
1B 40
1B 24 00 00 1B 61 31 1B 45 01 1C 2E "HOA DON" 0A
1B 61 30 1B 45 00 1C 2E
1B 24 00 00 1B 61 31 1B 45 01 1C 2E "Cafe Sua" 0A
1B 24 00 00 1B 61 30 1C 2E "5 Hang Be" 0A
1B 24 00 00 1B 45 00 1C 2E "--------------------------------" 0A
1B 24 00 00 1B 45 01 1C 2E "HD: DH.0042" 0A
1B 24 00 00 1C 2E "Ngay: 31/12/2025 23:59" 0A
1B 24 00 00 1C 2E "KH: Khach le" 0A
1B 24 00 00 1C 2E "NV: Lan" 0A
1B 24 00 00 1B 45 00 1C 2E "--------------------------------" 0A
1B 24 00 00 1C 2E "Banh mi thit nuong"                 # 18 characters, the rest carried
1B 24 EB 00 1B 61 31 1C 2E "x 1"
1B 24 7A 01 1B 61 32 1C 2E 0A                           # 9 digits do not fit 7: the amount waits
1B 24 00 00 1B 61 30 1C 2E " dac biet"
1B 24 FD 00 1B 61 31 1C 2E                              # the quantity fitted: empty
1B 24 7A 01 1B 61 32 1C 2E 0A
1B 24 0E 01 1C 2E "1.234.567" 0A                        # whole, right-aligned, on a line of its own
1B 24 00 00 1B 61 30 1C 2E "--------------------------------" 0A
1B 24 00 00 1B 45 01 1C 2E "Tong SL: 1" 0A
1B 24 00 00 1C 2E "Tien hang" 1B 24 0E 01 1B 61 32 1C 2E "1.234.567" 0A
1B 24 00 00 1B 61 30 1C 2E "TONG CONG" 1B 24 0E 01 1B 61 32 1C 2E "1.234.567" 0A
1B 61 30 1B 45 00 1C 2E
1B 24 00 00 1B 45 01 1C 2E "Khach dua: 1.234.567 VND" 0A
1B 24 00 00 1C 2E "Tien thua: 0 VND" 0A
1B 24 00 00 1B 45 00 1C 2E "--------------------------------" 0A
1B 24 00 00 1B 61 31 1B 45 01 1C 2E "Cam on" 0A
1B 24 00 00 1C 2E "Hen gap lai" 0A
1B 64 02 0A 0A 0A 0A 0A 1D 56 30
)";

InvoicePrintConfig shortConfig() {
    // Filled by position: title, footer, currency, showTax. Footer lines are trimmed and empty
    // ones dropped, so this one prints as two lines, and the currency follows the paid and change
    // amounts.
    return {QStringLiteral("HÓA ĐƠN"), QStringLiteral("Cảm ơn\n\n   Hẹn gặp lại  "), QStringLiteral("VND"), false};
}
} // namespace

// QTest runs a slot's _data partner first and then the slot once per row. QFETCH finds a value by
// the name of its variable, so variable and column must agree in name and type.
class InvoiceEscPosTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goldenBytes_data() {
        QTest::addColumn<InvoicePrintConfig>("config");
        QTest::addColumn<PrintableInvoice>("invoice");
        QTest::addColumn<QString>("paperCode");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("80 mm, every row") << sampleReceiptConfig() << sampleReceipt() << "1" << hexTable(receipt80);
        // The blanks around the paper code must not matter: " 3 " still selects the 58 mm roll.
        QTest::newRow("58 mm, carried columns") << shortConfig() << shortReceipt() << " 3 " << hexTable(receipt58);
    }
    void goldenBytes() {
        QFETCH(InvoicePrintConfig, config);
        QFETCH(PrintableInvoice, invoice);
        QFETCH(QString, paperCode);
        QFETCH(QByteArray, expected);
        // The order of commands counts as well as the text. In both tables 1B 61 (alignment) and
        // 1B 45 (bold) appear only where the style differs from the one in force, while 1B 24 and
        // 1C 2E precede each piece of text. A redundant style command therefore fails here, even
        // though the paper would look the same.
        QEV_COMPARE_ESCPOS(buildInvoiceEscPosTextPayload(config, 1, invoice, paperCode), expected);
    }

    // Every copy repeats the whole sequence from ESC @ to the cut, in one payload.
    void copiesRepeatTheWholeReceipt_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("printed");
        QTest::newRow("3") << 3 << 3;
        // The number of copies is held to 1..99: 0 still gives one receipt, and 150 stops at 99.
        QTest::newRow("0 prints one") << 0 << 1;
        QTest::newRow("150 prints 99") << 150 << 99;
    }
    void copiesRepeatTheWholeReceipt() {
        QFETCH(int, copies);
        QFETCH(int, printed);
        const QByteArray one = buildInvoiceEscPosTextPayload(sampleReceiptConfig(), 1, sampleReceipt(),
                                                             QStringLiteral("1"));
        // Equality with the repeated single receipt rules out separators between copies and an
        // init or cut shared by several of them.
        QVERIFY(buildInvoiceEscPosTextPayload(sampleReceiptConfig(), copies, sampleReceipt(), QStringLiteral("1")) ==
                one.repeated(printed));
    }

    // Rows that depend on the amounts: only amounts above 0 are printed, tax only with showTax.
    void optionalTotals_data() {
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<bool>("showTax");
        QTest::addColumn<double>("surcharge");
        QTest::addColumn<QStringList>("labels");

        QTest::newRow("all above 0") << 1.0 << 1.0 << true << 1.0
                                     << QStringList{"Tien hang", "Giam gia", "Thue", "Phu phi", "TONG CONG"};
        // The tax is above 0, so showTax alone removes its row; discount and surcharge go because
        // they are 0.
        QTest::newRow("tax hidden") << 0.0 << 1.0 << false << 0.0 << QStringList{"Tien hang", "TONG CONG"};
        QTest::newRow("negative amounts") << -1.0 << -1.0 << true << -1.0 << QStringList{"Tien hang", "TONG CONG"};
    }
    void optionalTotals() {
        QFETCH(double, discount);
        QFETCH(double, tax);
        QFETCH(bool, showTax);
        QFETCH(double, surcharge);
        QFETCH(QStringList, labels);
        PrintableInvoice invoice = sampleReceipt();
        invoice.discountAmount = Money::fromAmount(discount);
        invoice.taxAmount = Money::fromAmount(tax);
        invoice.surchargeAmount = Money::fromAmount(surcharge);
        InvoicePrintConfig config = sampleReceiptConfig();
        config.showTax = showTax;
        const EscPosDecoded decoded = decodeEscPos(
            buildInvoiceEscPosTextPayload(config, 1, invoice, QStringLiteral("1")));
        QCOMPARE(decoded.error, QString());
        QStringList printed;
        // Keeps the labels of the totals block. Product names start at x 0 too but are not bold.
        // Runs are taken in print order, so swapped or doubled rows fail the comparison as well as
        // missing ones.
        for (const EscPosTextRun &run : decoded.runs)
            if (run.style.bold && run.x == 0 && run.style.align == EscPosAlign::Left &&
                QStringList{"Tien hang", "Giam gia", "Thue", "Phu phi", "TONG CONG"}.contains(run.text))
                printed << run.text;
        QCOMPARE(printed, labels);
    }

    // Amounts of 7 and 10 digits on both rolls: each printed whole on one line, right-aligned,
    // beside its label or alone on the line below it (a line's amount as much as a total).
    void longAmountsStayWhole_data() {
        QTest::addColumn<QString>("paperCode");
        QTest::addColumn<qint64>("total");
        // The casts give the values the column's exact type, which QTest insists on; a plain
        // 2509056 would be an int. The 10-digit total also lies beyond the 32-bit limit of
        // 2147483647.
        QTest::newRow("80 mm, 7 digits") << "1" << qint64(2509056);
        QTest::newRow("58 mm, 7 digits") << "3" << qint64(2509056);
        QTest::newRow("80 mm, 10 digits") << "1" << qint64(2509056789);
        QTest::newRow("58 mm, 10 digits") << "3" << qint64(2509056789);
    }
    void longAmountsStayWhole() {
        QFETCH(QString, paperCode);
        QFETCH(qint64, total);
        PrintableInvoice invoice = sampleReceipt();
        invoice.details = invoice.details.mid(0, 1);
        invoice.details[0].amount = total;
        invoice.subtotal = total;
        invoice.totalAmount = total;
        invoice.paidAmount = total;
        const EscPosDecoded decoded = decodeEscPos(
            buildInvoiceEscPosTextPayload(sampleReceiptConfig(), 1, invoice, paperCode));
        QCOMPARE(decoded.error, QString());
        const QString amount = invoiceprint::formatCurrency(Money(total));
        // A run counts only if its whole text is the amount, so an amount split over two runs or
        // lines is not found and the count falls below 3.
        QList<EscPosTextRun> whole;
        for (const EscPosTextRun &run : decoded.runs)
            if (run.text == amount) whole << run;
        // The line, "Tien hang" and "TONG CONG"; the paid amount is part of its own sentence.
        QVERIFY2(whole.size() == 3, qPrintable(decoded.lines.join(QLatin1Char('\n'))));
        for (const EscPosTextRun &run : whole) QCOMPARE(run.style.align, EscPosAlign::Right);
        QVERIFY2(decoded.lines.filter(QStringLiteral("Khach dua: ") + amount).size() == 1,
                 qPrintable(decoded.lines.join(QLatin1Char('\n'))));
    }

    // Nothing typed into a receipt reaches the printer as a control byte.
    void typedTextCannotCarryCommands() {
        PrintableInvoice invoice = sampleReceipt();
        // ESC @ and GS V 0 inside a name: the same bytes as the init and the cut that open and
        // close the payload.
        invoice.storeName = QStringLiteral("Quán\x1B@\x1D"
                                           "V0");
        invoice.details[0].note = QStringLiteral("Ghi chú €\n");
        const EscPosDecoded decoded = decodeEscPos(
            buildInvoiceEscPosTextPayload(sampleReceiptConfig(), 1, invoice, QStringLiteral("1")));
        QCOMPARE(decoded.error, QString());
        // One copy has one init and one cut; a second of either would have come from the store
        // name.
        QCOMPARE(decoded.initialisations, 1);
        QCOMPARE(decoded.cuts, 1);
        // Each control character turns into one "?" while the printable "@" and "V0" stay as text.
        // In the note, the euro sign and the line break give one "?" each.
        QVERIFY(decoded.trimmedLines().contains(QStringLiteral("Quan?@?V0")));
        QVERIFY(decoded.trimmedLines().contains(QStringLiteral("Ghi chu ??")));
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output is included below, after the class it
// describes.
QEV_TEST_CLASS(InvoiceEscPosTextTest)
#include "test_invoice_escpos_text.moc"
