/*
 * Renders receipts to PDF and judges them by reading the result back: page count and size, text in
 * reading order, the boxes around amounts, embedded fonts and one golden image. Most tests start
 * from sampleReceipt and sampleReceiptConfig, change a few fields, call renderInvoicePdf for a
 * paper size and hand the bytes to PdfReadBack. glyphTexts goes below that level and inflates the
 * font maps from the raw bytes. The last test sends a receipt through a fake print service and
 * looks at the recorded job and at the errors the caller gets.
 */
#include "fake_print_service.h"
#include "features/pos/invoice_print/invoice_pdf.h"
#include "features/pos/invoice_print/receipt_text.h"
#include "golden_image.h"
#include "pdf_read_back.h"
#include "receipt_fixture.h"
#include "run_task.h"
#include "test_registry.h"

#include <QRawFont>
#include <QRegularExpression>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

// Registers the enum so that the paper size can be a QTest column; it stays at global scope like
// any use of this macro.
Q_DECLARE_METATYPE(InvoicePaperSize)

namespace {
// The maps from the embedded faces' glyphs to the text they stand for (the ToUnicode streams),
// inflated, one after the other.
QByteArray glyphTexts(const QByteArray &pdf) {
    QByteArray all;
    // Matches an indirect reference such as "/ToUnicode 12 0 R" and captures the object number.
    // The PDF is searched as Latin-1, which maps each byte to one character, so binary streams do
    // no harm.
    static const QRegularExpression reference(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    for (const QRegularExpressionMatch &match : reference.globalMatch(QString::fromLatin1(pdf))) {
        // The leading line break keeps the number whole: without it, a search for "12 0 obj" could
        // stop inside "112 0 obj".
        const QByteArray header = "\n" + match.captured(1).toLatin1() + " 0 obj";
        const qsizetype object = pdf.indexOf(header);
        // Adding 7 skips "stream\n" itself. If the marker is not found, indexOf gives -1 and start
        // becomes 6, which is why the check below tests for less than 7.
        const qsizetype start = pdf.indexOf("stream\n", object) + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (object < 0 || start < 7 || end < 0) continue;
        // The bytes between the object's header and its stream are its dictionary; whether that
        // names /FlateDecode decides if the data is inflated or taken as it is.
        const QByteArray data = pdf.mid(start, end - start);
        // qUncompress reads zlib data after a 4-byte size hint (it grows the buffer as needed).
        all += pdf.mid(object, start - object).contains("/FlateDecode")
                   ? qUncompress(QByteArray::fromHex("00010000") + data)
                   : data;
    }
    return all;
}
} // namespace

class InvoicePdfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every face a document embeds shows each Vietnamese letter itself (no fallback font).
    void bundledFacesCoverVietnamese_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("regular") << ":/assets/fonts/Inter-Regular.ttf";
        QTest::newRow("bold") << ":/assets/fonts/Inter-Bold.ttf";
        QTest::newRow("italic") << ":/assets/fonts/NotoSans-Italic.ttf";
    }
    void bundledFacesCoverVietnamese() {
        QFETCH(QString, file);
        QFile font(file);
        QVERIFY(font.open(QIODevice::ReadOnly));
        // Loaded straight from the file's bytes, so supportsCharacter answers for this face alone
        // and no system font can fill a gap. The size of 12 has no bearing on coverage.
        const QRawFont raw(font.readAll(), 12);
        QVERIFY(raw.isValid());
        const QString lower = QStringLiteral("ăâđêôơư"
                                             "áàảãạắằẳẵặấầẩẫậ"
                                             "éèẻẽẹếềểễệ"
                                             "íìỉĩị"
                                             "óòỏõọốồổỗộớờởỡợ"
                                             "úùủũụứừửữự"
                                             "ýỳỷỹỵ");
        const QString letters = lower + lower.toUpper();
        // 67 lower-case letters (7 + 15 + 10 + 5 + 15 + 10 + 5) and as many capitals. The count
        // also shows that each letter is a single precomposed character: one stored as a base
        // letter plus combining marks would raise it.
        QCOMPARE(letters.size(), 134);
        for (const QChar c : letters) QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
    }

    // Text is copied and searched as written: no glyph of the embedded faces stands for a ligature
    // ("ﬁ", "ﬄ": a viewer would give those instead of "fi", "ffl"), and the faces are still
    // embedded, so the receipt looks the same on any machine.
    void textReadsBackWithoutLigatures() {
        PrintableInvoice receipt = sampleReceipt();
        // Holds "fi", "ffi" and "ffl", the sequences a font may join into one glyph.
        receipt.details[1].productName = QStringLiteral("Wifi office waffle");
        receipt.storeWebsite = QStringLiteral("fine.example");
        // One roll and one sheet, so both kinds of layout are covered.
        for (const InvoicePaperSize paper : {InvoicePaperSize::k80, InvoicePaperSize::a4}) {
            const QByteArray bytes = renderInvoicePdf(sampleReceiptConfig(), receipt, paper, std::nullopt);
            PdfReadBack pdf(bytes);
            const QString text = pdf.document().getAllText(0).text();
            QVERIFY2(pdf.contains(0, QStringLiteral("Wifi office waffle")), qPrintable(text));
            QVERIFY(pdf.contains(0, QStringLiteral("Website: fine.example")));
            const QByteArray glyphs = glyphTexts(bytes);
            // Proves that a glyph map was found and inflated. On an empty result the ligature
            // check below would pass without having looked at anything.
            QVERIFY(glyphs.contains("beginbfrange") || glyphs.contains("beginbfchar"));
            // U+FB00..U+FB06: the Latin ligatures.
            QVERIFY2(!glyphs.toUpper().contains("<FB0"), glyphs.constData());
            // The PDF key for an embedded TrueType font program.
            QVERIFY(bytes.contains("/FontFile2"));
        }
    }

    void pageSizeFollowsThePaper_data() {
        QTest::addColumn<InvoicePaperSize>("paper");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height"); // 0: a roll, as tall as its content
        // Widths are in points, mm / 25.4 * 72: 80 mm is 226.8, 58 mm is 164.4 and the 148 mm of
        // A5 are 419.5. The expected values are whole points, hence the tolerance of 0.5 below.
        // Both A5 choices give the same upright page.
        QTest::newRow("80 mm roll") << InvoicePaperSize::k80 << 227.0 << 0.0;
        QTest::newRow("58 mm roll") << InvoicePaperSize::k58 << 164.0 << 0.0;
        QTest::newRow("A4") << InvoicePaperSize::a4 << 595.0 << 842.0;
        QTest::newRow("A5") << InvoicePaperSize::a5 << 420.0 << 595.0;
        QTest::newRow("A5 portrait") << InvoicePaperSize::a5Portrait << 420.0 << 595.0;
    }
    void pageSizeFollowsThePaper() {
        QFETCH(InvoicePaperSize, paper);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        PdfReadBack pdf(renderInvoicePdf(sampleReceiptConfig(), sampleReceipt(), paper, std::nullopt));
        QVERIFY(pdf.isValid());
        QCOMPARE(pdf.pageCount(), 1);
        QVERIFY2(std::abs(pdf.pageSize(0).width() - width) <= 0.5,
                 qPrintable(QString::number(pdf.pageSize(0).width())));
        // A roll has no fixed height, so the sample receipt only has to land in a plausible range:
        // over 200 pt and shorter than an A4 sheet.
        if (height > 0) QVERIFY(std::abs(pdf.pageSize(0).height() - height) <= 0.5);
        else QVERIFY(pdf.pageSize(0).height() > 200 && pdf.pageSize(0).height() < 842);
    }

    void rollReceiptIsOnePageGrowingWithItsLines() {
        PrintableInvoice invoice = sampleReceipt();
        qreal previous = 0;
        // Each count must give a taller page than the one before, and even 80 lines must not start
        // a second page. Starting previous at 0 makes the first pass check that an empty receipt
        // still has a height.
        for (int lines : {0, 5, 80}) {
            invoice.details.clear();
            for (int n = 1; n <= lines; ++n) invoice.details << sampleLine(n);
            PdfReadBack pdf(renderInvoicePdf(sampleReceiptConfig(), invoice, InvoicePaperSize::k58, std::nullopt));
            QCOMPARE(pdf.pageCount(), 1);
            QVERIFY2(pdf.pageSize(0).height() > previous, qPrintable(QString::number(lines)));
            previous = pdf.pageSize(0).height();
            // The blank after the number keeps "Món số 1 " from matching "Món số 10". Finding the
            // first and last line in order shows that the long page is not cut short.
            if (lines == 80)
                QCOMPARE(pdf.missingInOrder(0, {QStringLiteral("Món số 1 "), QStringLiteral("Món số 80 ")}), QString());
        }
        // Without lines the header row, the divider and the totals are still there.
        invoice.details.clear();
        // The count "3 SP" and the amounts stay although the lines are gone: they come from the
        // invoice's own fields and are not summed from its details.
        PdfReadBack empty(renderInvoicePdf(sampleReceiptConfig(), invoice, InvoicePaperSize::k80, std::nullopt));
        QCOMPARE(empty.missingInOrder(0, {QStringLiteral("Mô tả VND"), QStringLiteral("3 SP Tổng: 55.000"),
                                          QStringLiteral("THÀNH TIỀN: 56.400")}),
                 QString());
    }

    void rowsReadBackInOrder() {
        PdfReadBack pdf(renderInvoicePdf(sampleReceiptConfig(), sampleReceipt(), InvoicePaperSize::k80, std::nullopt));
        // From top to bottom, and from left to right within a row. missingInOrder gives an empty
        // string when it finds all of them in this order, so moving a row in the layout means
        // moving it here too. The discount shows as "5.000" without a minus, unlike the "-5.000"
        // of the ESC/POS text receipt.
        const QStringList rows{"Quán Cà Phê Đường Phố",
                               "12 Lê Lợi, Quận 1",
                               "028 3822 1234",
                               "Email: hello@example.com",
                               "HÓA ĐƠN BÁN HÀNG",
                               "(Bàn 3 - Tầng 1)",
                               "#HD001",
                               "05/03/2025 09:07",
                               "Khách hàng: Khách lẻ",
                               "Mô tả",
                               "VND",
                               "Trà sữa trân châu",
                               "x2",
                               "45.000",
                               "Ly lớn (25.000)",
                               "+ Đá: ít 0",
                               "+ Thạch 5.000",
                               "- Giảm giá (10%) 5.000",
                               "Ít ngọt",
                               "Món số 2",
                               "x1",
                               "10.000",
                               "3 SP",
                               "Tổng:",
                               "55.000",
                               "Giảm giá:",
                               "5.000",
                               "Thuế:",
                               "4.400",
                               "Phụ thu:",
                               "2.000",
                               "THÀNH TIỀN:",
                               "56.400",
                               "Khách trả:",
                               "100.000",
                               "Trả lại:",
                               "43.600",
                               "Ghi chú: Giao nhanh",
                               "Cảm ơn quý khách!",
                               "Hẹn gặp lại",
                               "Website: example.com",
                               "Hotline: 0909 123 456",
                               "Zalo: 0909123456"};
        QCOMPARE(pdf.missingInOrder(0, rows), QString());
        QVERIFY(!pdf.contains(0, QStringLiteral("Facebook")));
    }

    // Rows that depend on values: present or absent, and the page grows or not.
    void conditionalRows_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("present"); // empty: nothing to look for
        QTest::addColumn<QString>("absent");

        QTest::newRow("tax hidden without showTax") << "noShowTax"
                                                    << ""
                                                    << "Thuế:";
        QTest::newRow("no tax amount") << "noTax"
                                       << ""
                                       << "Thuế:";
        // Here only a discount or surcharge of 0 is left out; a negative one is printed with its
        // sign. The ESC/POS text receipt prints these rows only for amounts above 0.
        QTest::newRow("negative discount printed") << "negativeDiscount"
                                                   << "Giảm giá: -1.000"
                                                   << "";
        // The colon matters: the first line's own discount reads "- Giảm giá (10%) 5.000" and
        // stays on the receipt.
        QTest::newRow("no discount") << "noDiscount"
                                     << ""
                                     << "Giảm giá:";
        QTest::newRow("negative surcharge printed") << "negativeSurcharge"
                                                    << "Phụ thu: -2.000"
                                                    << "";
        QTest::newRow("blank note") << "blankNote"
                                    << ""
                                    << "Ghi chú";
        QTest::newRow("no table") << "noTable"
                                  << ""
                                  << "Bàn 3";
        // The expected text runs on into the next product, "Món số 2", so it matches only if no
        // row for unit, toppings, discount or note is left between the two lines.
        QTest::newRow("line without unit or toppings") << "plainLine"
                                                       << "Trà sữa trân châu x2 45.000 Món"
                                                       << "Ly lớn";
    }
    void conditionalRows() {
        QFETCH(QString, change);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        InvoicePrintConfig config = sampleReceiptConfig();
        PrintableInvoice invoice = sampleReceipt();
        // The names must match the change column above exactly; a name without a branch here
        // leaves the sample receipt as it is.
        if (change == "noShowTax") config.showTax = false;
        if (change == "noTax") invoice.taxAmount = 0;
        if (change == "negativeDiscount") invoice.discountAmount = -1000;
        if (change == "noDiscount") invoice.discountAmount = 0;
        if (change == "negativeSurcharge") invoice.surchargeAmount = -2000;
        if (change == "blankNote") invoice.description = QStringLiteral("  \n ");
        if (change == "noTable") invoice.tableLabel.clear();
        if (change == "plainLine") {
            PrintableInvoiceDetail &tea = invoice.details[0];
            // A unit of blanks counts as no unit, so "Ly lớn (25.000)" disappears just as if the
            // field were empty.
            tea.unitName = QStringLiteral("  ");
            tea.toppingLines.reset();
            tea.discountAmount = 0;
            tea.note.reset();
        }
        PdfReadBack pdf(renderInvoicePdf(config, invoice, InvoicePaperSize::k80, std::nullopt));
        // An empty string means that the row has nothing to check on that side.
        if (!present.isEmpty()) QVERIFY2(pdf.contains(0, present), qPrintable(pdf.text(0)));
        if (!absent.isEmpty()) QVERIFY2(!pdf.contains(0, absent), qPrintable(pdf.text(0)));
    }

    // Totals of 7 and 10 digits on both rolls: every amount whole on one line and right-aligned
    // (beside its label, or alone on the line below it when both do not fit). The printer's
    // raster is this page rasterised.
    void longTotalsStayWhole_data() {
        QTest::addColumn<InvoicePaperSize>("paper");
        QTest::addColumn<qint64>("total");
        QTest::newRow("80 mm, 7 digits") << InvoicePaperSize::k80 << qint64(2509056);
        QTest::newRow("58 mm, 7 digits") << InvoicePaperSize::k58 << qint64(2509056);
        QTest::newRow("80 mm, 10 digits") << InvoicePaperSize::k80 << qint64(2509056789);
        QTest::newRow("58 mm, 10 digits") << InvoicePaperSize::k58 << qint64(2509056789);
    }
    void longTotalsStayWhole() {
        QFETCH(InvoicePaperSize, paper);
        QFETCH(qint64, total);
        PrintableInvoice invoice = sampleReceipt();
        // Keeps a single line, whose amount is then set to the total. Subtotal, line and total
        // share one value, so the same text must turn up at least three times.
        invoice.details = invoice.details.mid(0, 1);
        invoice.details[0].amount = total; // a line's amount as long as the total
        invoice.subtotal = total;
        invoice.totalAmount = total;
        // Paid differs from the total so that its row can be told apart: for 2509056 it shows
        // "2.510.056".
        invoice.paidAmount = total + 1000;
        invoice.changeAmount = 1000;
        PdfReadBack pdf(renderInvoicePdf(sampleReceiptConfig(), invoice, paper, std::nullopt));
        QVERIFY(pdf.isValid());
        const QString text = pdf.document().getAllText(0).text();
        // The roll's 4 mm margin in points: 4 / 25.4 * 72 = 11.3. On an 80 mm page of 226.8 pt,
        // amounts have to end near 215.4.
        const qreal rightMargin = pdf.pageSize(0).width() - 4 / 25.4 * 72;
        // The line, "Tổng:" and "THÀNH TIỀN:" (at least) show the total, "Khách trả:" the larger amount.
        for (const auto &[amount, times] : {std::pair{Money(total), 3}, std::pair{Money(total + 1000), 1}}) {
            const QString shown = invoiceprint::formatCurrency(amount);
            // An amount broken over two lines has a line break inside it in the page text, so it
            // is not counted. At least rather than exactly, since other rows may show the same
            // amount.
            QVERIFY2(text.count(shown) >= times, qPrintable(shown + QStringLiteral(" is broken in:\n") + text));
            // The position found in the text is passed on as the character index of the selection,
            // so the text must stay just as getAllText gave it; tidying its blanks would shift the
            // boxes.
            for (qsizetype at = text.indexOf(shown); at >= 0; at = text.indexOf(shown, at + 1)) {
                // One line high (12 pt type), and ending at the right margin.
                const QRectF box =
                    pdf.document().getSelectionAtIndex(0, int(at), int(shown.size())).boundingRectangle();
                QVERIFY2(box.height() < 16, qPrintable(shown + QStringLiteral(" is %1 pt high").arg(box.height())));
                QVERIFY2(qAbs(box.right() - rightMargin) < 2,
                         qPrintable(shown + QStringLiteral(" ends at %1, not at %2").arg(box.right()).arg(rightMargin)));
            }
        }
        QCOMPARE(pdf.missingInOrder(0, {"THÀNH TIỀN:", invoiceprint::formatCurrency(Money(total)), "Khách trả:"}),
                 QString());
    }

    // A footer of blanks with every contact blank adds no space at all.
    void blankFooterAddsNothing() {
        PrintableInvoice invoice = sampleReceipt();
        // Blanks, not empty strings: the contact rows must treat both alike, or "Hotline" would be
        // printed with nothing behind it.
        invoice.storeWebsite = invoice.storeMobile = invoice.storeZalo = QStringLiteral(" ");
        InvoicePrintConfig config = sampleReceiptConfig();
        config.footerText = QString();
        PdfReadBack none(renderInvoicePdf(config, invoice, InvoicePaperSize::k80, std::nullopt));
        config.footerText = QStringLiteral("   ");
        PdfReadBack blank(renderInvoicePdf(config, invoice, InvoicePaperSize::k80, std::nullopt));
        // Compares a footer of blanks with no footer at all: equal page sizes mean that not even
        // the gap above the footer was added.
        QCOMPARE(blank.pageSize(0), none.pageSize(0));
        QVERIFY(!blank.contains(0, QStringLiteral("Hotline")));
        // The counter-check: a real footer does make the page taller, so the equality above is not
        // due to a page height that ignores the footer.
        config.footerText = QStringLiteral("Cảm ơn");
        PdfReadBack withFooter(renderInvoicePdf(config, invoice, InvoicePaperSize::k80, std::nullopt));
        QVERIFY(withFooter.pageSize(0).height() > none.pageSize(0).height());
    }

    void sheetsUseTheirMarginsAndSmallerType() {
        PdfReadBack sheet(renderInvoicePdf(sampleReceiptConfig(), sampleReceipt(), InvoicePaperSize::a5, std::nullopt));
        // The box around all text of the page, so its left and top edges belong to the outermost
        // text and one stray row in the margin is enough to fail.
        const QRectF name = sheet.document().getAllText(0).boundingRectangle();
        // Text starts inside the 15 mm margin (42.5 pt) of the sheet.
        QVERIFY2(name.left() >= 42 && name.top() >= 42,
                 qPrintable(QStringLiteral("%1 %2").arg(name.left()).arg(name.top())));
        PdfReadBack roll(renderInvoicePdf(sampleReceiptConfig(), sampleReceipt(), InvoicePaperSize::k80, std::nullopt));
        const QRectF rollText = roll.document().getAllText(0).boundingRectangle();
        // The 4 mm are 11.3 pt. The upper bound of 20 shows that the roll does not get the wider
        // margin of a sheet.
        QVERIFY(rollText.left() >= 11 && rollText.left() < 20); // 4 mm
    }

    // The 80 mm receipt with a logo, as reviewed by eye.
    void rollReceiptMatchesTheReviewedImage() {
        // A plain image made here, twice as wide as high, so the logo needs no file of its own.
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        PdfReadBack pdf(renderInvoicePdf(sampleReceiptConfig(), sampleReceipt(), InvoicePaperSize::k80, logo));
        // Two pixels per point, about 454 pixels across for the 80 mm roll. The golden image
        // belongs to this scale; another factor calls for a new one.
        const QImage rendered = pdf.document().render(0, (pdf.pageSize(0) * 2).toSize());
        // Gives an empty string on a match and otherwise a description of the difference, which
        // becomes the failure message.
        const QString problem = compareWithGolden(rendered,
                                                  QStringLiteral("features/pos/invoice_print/golden/receipt_k80.png"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void sheetsAndRollsNameTheirPaper_data() {
        QTest::addColumn<InvoicePaperSize>("paper");
        QTest::addColumn<QString>("media"); // "Custom.58x": a roll of that width, any length
        QTest::newRow("58 mm roll") << InvoicePaperSize::k58 << "Custom.58x";
        QTest::newRow("A4") << InvoicePaperSize::a4 << "iso_a4_210x297mm";
        QTest::newRow("A5") << InvoicePaperSize::a5 << "iso_a5_148x210mm";
        QTest::newRow("A5 portrait") << InvoicePaperSize::a5Portrait << "iso_a5_148x210mm";
    }
    void sheetsAndRollsNameTheirPaper() {
        QFETCH(InvoicePaperSize, paper);
        QFETCH(QString, media);
        const QString name =
            renderInvoiceDocument(sampleReceiptConfig(), sampleReceipt(), paper, std::nullopt).media.name;
        // A roll's name holds a length that depends on the content, so only its start and the
        // closing "mm" are checked. A sheet's name is fixed and must match in full.
        QVERIFY2(media.endsWith(QLatin1Char('x')) ? name.startsWith(media) && name.endsWith(QLatin1String("mm"))
                                                  : name == media,
                 qPrintable(name));
    }

    void printsThroughThePrintService() {
        auto service = std::make_shared<FakePrintService>();
        const SystemPrinter bar = service->printersListed.first();
        // The empty last argument means no logo. The fake keeps each accepted job, and the checks
        // below read the job's name, printer, PDF and paper from there.
        runTask(
            printInvoiceWithPrinter(service, bar, sampleReceiptConfig(), sampleReceipt(), InvoicePaperSize::k80, {}));
        QCOMPARE(service->jobs.size(), 1);
        QCOMPARE(service->jobs[0].name, QStringLiteral("Hóa đơn"));
        QCOMPARE(service->jobs[0].printer, bar);
        PdfReadBack sent(service->jobs[0].pdf);
        QVERIFY(sent.contains(0, QStringLiteral("#HD001")));
        // The job names the roll's own paper, as long as the page, so the queue neither crops it
        // to its default sheet nor scales it.
        const qreal lengthMm = std::ceil(sent.pageSize(0).height() * 25.4 / 72 * 10 - 1e-6) / 10;
        QCOMPARE(service->jobs[0].media.name, QStringLiteral("Custom.80x%1mm").arg(lengthMm));
        QVERIFY(lengthMm > 100);

        // A refused job and an unlisted printer are failures the caller sees.
        service->refuseWith = QStringLiteral("Destination \"Bar\" is not accepting jobs.");
        try {
            runTask(printInvoiceWithPrinter(service, bar, sampleReceiptConfig(), sampleReceipt(), InvoicePaperSize::k80,
                                            {}));
            // Reached only if the call returned without throwing, which would tell the caller that
            // a refused job had been printed.
            QFAIL("a refused job counted as printed");
        } catch (const PrintError &error) {
            // The service's own words must reach the caller unchanged.
            QCOMPARE(error.message(), service->refuseWith);
        }
        // Cleared first, so that the next failure can only come from the unlisted printer and not
        // from the refusal above.
        service->refuseWith.clear();
        QVERIFY_THROWS_EXCEPTION(PrintError, runTask(printInvoiceWithPrinter(
                                                 service, SystemPrinter{"Gone", "ipp://h/gone"}, sampleReceiptConfig(),
                                                 sampleReceipt(), InvoicePaperSize::k80, {})));
        // Still the one job from the start: neither failed attempt left anything in the queue.
        QCOMPARE(service->jobs.size(), 1);
    }
};

QEV_TEST_CLASS(InvoicePdfTest)
#include "test_invoice_pdf.moc"
