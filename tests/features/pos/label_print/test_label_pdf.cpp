/*
 * Checks labels rendered as PDF pages by reading the finished document back: page sizes, text,
 * text positions and one rendered image. Most tests alter a standard batch, render it and search
 * the page's text, since what gives way on a small label can only be seen in the laid-out result.
 * Text positions come from the PDF's own character indexes, so a geometry check must use the raw
 * page text and not a compacted form. The last test goes through the print service and a fake web
 * server, to count jobs and logo requests.
 */
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "fake_print_service.h"
#include "features/pos/label_print/label_pdf.h"
#include "golden_image.h"
#include "image_bytes.h"
#include "pdf_read_back.h"
#include "run_task.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {
// The standard batch that tests change field by field. Its price "45.000" and time "09:07" serve
// below as landmarks for finding the other text on a page, so changing them here breaks those
// searches.
QList<PosLabelItem> batch(int count) {
    QList<PosLabelItem> labels;
    for (int i = 1; i <= count; ++i) {
        PosLabelItem label;
        label.productName = QStringLiteral("Trà sữa %1").arg(i);
        label.optionLines = {QStringLiteral("Size L"), QStringLiteral("Đá: ít")};
        // The spaces around the note are on purpose; the tests look for it trimmed.
        label.note = QStringLiteral(" Ít ngọt ");
        label.price = 45000;
        label.tableName = QStringLiteral("Bàn 3");
        label.index = i;
        label.count = count;
        label.printedAt = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
        labels << label;
    }
    return labels;
}

} // namespace

class LabelPdfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The id is read as width x height in millimetres, with either case of "x" and with decimals.
    // Anything unreadable, or with a zero side, falls back to 35 x 22.
    void pageSizeFollowsTheLabelSizeId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qreal>("widthMm");
        QTest::addColumn<qreal>("heightMm");
        QTest::newRow("50x30") << "50x30" << 50.0 << 30.0;
        QTest::newRow("upper-case X") << "60X40" << 60.0 << 40.0;
        QTest::newRow("decimal") << "40.5x30" << 40.5 << 30.0;
        QTest::newRow("not a size") << "abc" << 35.0 << 22.0;
        QTest::newRow("empty") << "" << 35.0 << 22.0;
        QTest::newRow("zero width") << "0x30" << 35.0 << 22.0;
        // The page is not swapped to landscape; only the content is turned, which
        // tallLabelTurnsItsContent checks.
        QTest::newRow("taller than wide keeps its page") << "30x50" << 30.0 << 50.0;
    }
    void pageSizeFollowsTheLabelSizeId() {
        QFETCH(QString, id);
        QFETCH(qreal, widthMm);
        QFETCH(qreal, heightMm);
        PdfReadBack pdf(renderLabelsPdf(batch(1), id, std::nullopt));
        QVERIFY(pdf.isValid());
        // PDF sizes are in points, 72 to the inch of 25.4 mm: 50 mm is about 141.7 points. Half a
        // point of slack allows for rounding of the page size.
        QVERIFY(std::abs(pdf.pageSize(0).width() - widthMm * 72 / 25.4) <= 0.5);
        QVERIFY(std::abs(pdf.pageSize(0).height() - heightMm * 72 / 25.4) <= 0.5);
    }

    void onePagePerLabelInBatchOrder() {
        PdfReadBack pdf(renderLabelsPdf(batch(5), QStringLiteral("50x30"), std::nullopt));
        QCOMPARE(pdf.pageCount(), 5);
        // Pages count from 0, so page 1 is the second label, "2/5". The texts must also follow
        // each other in this order; an empty result means none was missing.
        QCOMPARE(pdf.missingInOrder(
                     1, {"Bàn 3 # 2/5", "05/03 09:07", "Trà sữa 2", "+ Size L", "+ Đá: ít", "Ít ngọt", "45.000"}),
                 QString());
        QVERIFY(pdf.contains(4, QStringLiteral("5/5")));
    }

    void noteOnlyBesideOptionLines() {
        QList<PosLabelItem> labels = batch(2);
        // One label loses its options and the other its table name, so each rule is checked on a
        // page of its own and the second page shows that the note does print beside options.
        labels[0].optionLines.clear();
        labels[1].tableName.clear();
        PdfReadBack pdf(renderLabelsPdf(labels, QStringLiteral("50x30"), std::nullopt));
        QVERIFY(!pdf.contains(0, QStringLiteral("Ít ngọt")));
        QVERIFY(pdf.contains(1, QStringLiteral("Ít ngọt")));
        // Without a table name the header begins at "#".
        QVERIFY(pdf.text(1).startsWith(QStringLiteral("#2/2")));
    }

    // Every label size keeps the name's first line and the price on the page, however many option
    // lines the drink has; what had to go is marked with "…".
    void priceStaysOnEveryLabelSize_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("options");
        // Four sizes with 0 to 4 options each make 20 rows.
        for (const char *size : {"35x22", "75x50", "60x40", "50x30"})
            for (int options = 0; options <= 4; ++options)
                QTest::addRow("%s, %d options", size, options) << QString::fromLatin1(size) << options;
    }
    void priceStaysOnEveryLabelSize() {
        QFETCH(QString, size);
        QFETCH(int, options);
        QList<PosLabelItem> labels = batch(1);
        const QStringList all{QStringLiteral("Size L"), QStringLiteral("Trân châu đen"), QStringLiteral("Đá: ít"),
                              QStringLiteral("Đường: 50%")};
        labels[0].productName = QStringLiteral("Trà sữa trân châu hoàng kim");
        labels[0].optionLines = all.mid(0, options);
        PdfReadBack pdf(renderLabelsPdf(labels, size, std::nullopt));
        // The raw page text is needed here, because the index found in it is passed on to the
        // document to get the price's rectangle.
        const QString text = pdf.document().getAllText(0).text();
        const qsizetype at = text.indexOf(QStringLiteral("45.000"));
        QVERIFY2(at >= 0, qPrintable(text));
        // Six is the length of "45.000", so the rectangle covers the whole price and a price cut
        // off at the edge fails as well.
        const QRectF price = pdf.document().getSelectionAtIndex(0, int(at), 6).boundingRectangle();
        const QRectF page(QPointF(0, 0), pdf.pageSize(0));
        QVERIFY2(page.contains(price), qPrintable(QStringLiteral("price at %1,%2 %3x%4 on a %5x%6 page")
                                                      .arg(price.x())
                                                      .arg(price.y())
                                                      .arg(price.width())
                                                      .arg(price.height())
                                                      .arg(page.width())
                                                      .arg(page.height())));
        QVERIFY(pdf.contains(0, QStringLiteral("Trà sữa")));
        // Either every option line and the note are there, or the label says it lost some.
        bool whole = pdf.contains(0, QStringLiteral("Ít ngọt")) || options == 0;
        // Begins from the note, which is not expected when there are no options, and turns false
        // as soon as one option is not found in full.
        for (const QString &option : all.mid(0, options))
            whole = whole && pdf.contains(0, QStringLiteral("+ ") + option);
        // Exactly one of the two must hold: everything is there and no "…" appears, or something
        // is missing and "…" says so. A mark on a complete label fails just like a silent loss.
        QVERIFY2(whole != text.contains(QChar(0x2026)), qPrintable(text));
    }

    // Three options on the default 35 x 22 label: each option shown is on one line, whole or cut
    // with "…"; the ones that do not fit are counted ("+2 …"), and no row is left blank above
    // the price.
    void threeOptionsOnTheSmallLabel_data() {
        // The rows differ in what makes the space short: the number of lines, an added note, or
        // options too long for one line.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("note");
        QTest::newRow("short") << QStringList{"Ly lớn", "Trân châu", "Ít đá"} << QString();
        QTest::newRow("short, with a note") << QStringList{"Ly lớn", "Trân châu", "Ít đá"} << "Ít ngọt";
        QTest::newRow("each would wrap")
            << QStringList{"Ly lớn thêm kem phô mai muối biển", "Trân châu đen đường nâu hoàng kim",
                           "Đá viên ít, để riêng một ly"}
            << QString();
        QTest::newRow("first would wrap") << QStringList{"Ly lớn thêm kem phô mai muối biển", "Trân châu", "Ít đá"}
                                          << "Mang về";
    }
    // Walks the printed rows, matches each "+" row with the next expected option, and adds up the
    // options shown and the ones only counted.
    void threeOptionsOnTheSmallLabel() {
        QFETCH(QStringList, options);
        QFETCH(QString, note);
        QList<PosLabelItem> labels = batch(1);
        labels[0].productName = QStringLiteral("Trà sữa trân châu hoàng kim");
        labels[0].optionLines = options;
        labels[0].note = note;
        PdfReadBack pdf(renderLabelsPdf(labels, QStringLiteral("35x22"), std::nullopt));
        QPdfDocument &document = pdf.document();
        const QString text = document.getAllText(0).text();
        // Line breaks in text read from a PDF can be carriage returns, line feeds or U+2028, the
        // Unicode line separator, so all three split rows.
        static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}]+"));
        const QStringList rows = text.split(breaks, Qt::SkipEmptyParts);
        int shown = 0;
        int counted = 0;
        qsizetype lastRowEnd = -1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString row = rows.at(i).trimmed();
            static const QRegularExpression count(QStringLiteral("^\\+\\s*(\\d+)\\s*…$"));
            // Has to come before the test for "+" below: a row like "+2 …" also starts with "+"
            // and would be taken for an option.
            if (const QRegularExpressionMatch match = count.match(row); match.hasMatch()) {
                counted = match.captured(1).toInt();
                // Measured with the untrimmed row, so that the offset fits the raw page text used
                // for the rectangles below.
                lastRowEnd = text.indexOf(rows.at(i)) + rows.at(i).size();
                continue;
            }
            if (!row.startsWith(QLatin1Char('+'))) continue;
            // Options are matched strictly in order: the row after n shown options must be option
            // n, so a skipped or swapped one fails.
            const QString option = options.value(shown);
            const QString body = PdfReadBack::compact(row.mid(1));
            // A whole option may carry a "…" after it, which marks that something else, such as
            // the note, was left out.
            const bool whole = body == PdfReadBack::compact(option) || body == PdfReadBack::compact(option + "…");
            // A cut option is its own beginning plus "…": with the mark taken off, the rest must
            // be a prefix of the full text.
            const bool cut = body.endsWith(QChar(0x2026)) && PdfReadBack::compact(option).startsWith(body.chopped(1));
            QVERIFY2(whole || cut, qPrintable(QStringLiteral("option row \"%1\" in:\n%2").arg(row, text)));
            lastRowEnd = text.indexOf(rows.at(i)) + rows.at(i).size();
            ++shown;
        }
        QVERIFY2(shown > 0 || counted > 0, qPrintable(text));
        // No option may vanish without being counted: one shown plus "+2 …" gives the 3 that were
        // passed in.
        QCOMPARE(shown + counted, int(options.size()));
        // If nothing was counted, each option has its row, and free room above the price is no
        // loss.
        if (counted == 0) return;
        // Dropped ones: the room between the last option row and the price is less than a row.
        const qsizetype price = text.indexOf(QStringLiteral("45.000"));
        QVERIFY(price > lastRowEnd && lastRowEnd > 0);
        // The last character of the last option row is enough to tell where that row ends on the
        // page.
        const QRectF last = document.getSelectionAtIndex(0, int(lastRowEnd - 1), 1).boundingRectangle();
        const QRectF priceBox = document.getSelectionAtIndex(0, int(price), 6).boundingRectangle();
        // Less than a row is left over (the price's type is about an option row's); an option
        // dropped whole where it could have been cut leaves two.
        QVERIFY2(priceBox.top() - last.bottom() < 2 * priceBox.height(),
                 qPrintable(QStringLiteral("%1 pt free above the price:\n%2").arg(priceBox.top() - last.bottom()).arg(text)));
    }

    // What a label keeps when its area is short, read back from the printed page: the options go
    // last, after the note and the name's second line; each is first cut to one line ("~" below:
    // the start of the text, ending in "…"), and those that still do not fit are counted ("+3").
    void optionsAreKeptBeforeTheNamesSecondLine_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("note");
        // The expected label in a small notation, pieces joined by "|": "~" after a text means
        // cut, " …" means whole but marked, "+3" means three options not shown.
        QTest::addColumn<QString>("shown"); // name|options…, "(note)" when the note is there
        const QString drink = QStringLiteral("Trà đào cam sả");
        const QString longName = QStringLiteral("Trà sữa trân châu hoàng kim kem phô mai");
        const QStringList three{"Ly lớn", "Trân châu trắng", "Ít đá"};
        QTest::newRow("three short options stay")
            << "35x22" << drink << three << QString() << "Trà đào cam sả|Ly lớn|Trân châu trắng|Ít đá";
        // The mark goes on the last option since the note has no row left to carry it; the name
        // and all three options stay whole.
        QTest::newRow("the note goes first, marked") << "35x22" << drink << three << "Ít ngọt"
                                                     << "Trà đào cam sả|Ly lớn|Trân châu trắng|Ít đá …";
        QTest::newRow("a long name loses its second line")
            << "35x22" << longName << three << QString() << longName + "~|Ly lớn|Trân châu trắng|Ít đá";
        // Only the options that are too long are cut: two end in "~" and the third, which fits on
        // its line, stays whole.
        QTest::newRow("long options are cut to a line each, the rest stays whole")
            << "35x22" << drink
            << QStringList{"Ly lớn thêm kem phô mai muối biển", "Trân châu đen đường nâu hoàng kim",
                           "Đá viên ít, để riêng một ly"}
            << QString()
            << "Trà đào cam sả|Ly lớn thêm kem phô mai muối biển~|Trân châu đen đường nâu hoàng kim~|"
               "Đá viên ít, để riêng một ly";
        // Five options are accounted for as two shown and three counted, and the note is gone as
        // well.
        QTest::newRow("options beyond the room are counted")
            << "35x22" << longName << QStringList{"Ly lớn", "Trân châu trắng", "Ít đá", "Ít ngọt", "Thêm đào"}
            << "Mang về" << longName + "~|Ly lớn|Trân châu trắng|+3";
        // With room for everything there is no mark at all: the name keeps both lines and the note
        // follows the options.
        QTest::newRow("a large label keeps everything")
            << "75x50" << longName << QStringList{"Ly lớn", "Trân châu trắng", "Ít đá", "Thêm đào"} << "Mang về"
            << longName + "|Ly lớn|Trân châu trắng|Ít đá|Thêm đào|(Mang về)";
    }
    // Takes the text between the header's time and the price, splits it into pieces and translates
    // each back into the row's notation, so that a failure shows the whole label in readable form.
    void optionsAreKeptBeforeTheNamesSecondLine() {
        QFETCH(QString, size);
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(QString, note);
        QFETCH(QString, shown);
        QList<PosLabelItem> labels = batch(1);
        labels[0].productName = name;
        labels[0].optionLines = options;
        labels[0].note = note;
        PdfReadBack pdf(renderLabelsPdf(labels, size, std::nullopt));
        // Between the header's time and the price: the name, then one piece per "+".
        QString text = pdf.text(0);
        // Adds the five characters of "09:07" to land just after the time. If the time is missing,
        // -1 + 5 gives 4, which the check for at least 5 catches.
        const qsizetype from = text.indexOf(QStringLiteral("09:07")) + 5;
        const qsizetype price = text.lastIndexOf(QStringLiteral("45.000"));
        QVERIFY2(from >= 5 && price > from, qPrintable(text));
        // Each option starts with "+", so the first piece is the name and piece i is option i - 1.
        // This holds only while no name, option or note in the rows has a "+" of its own.
        QStringList pieces = text.mid(from, price - from).split(QLatin1Char('+'));
        const QString compactNote = PdfReadBack::compact(note);
        bool noteShown = false;
        // The note has no "+" before it, so it hangs on the end of the last piece and is taken off
        // before that piece is read. The check for an empty note matters: any text ends with an
        // empty string, so a missing note would count as shown.
        if (!compactNote.isEmpty() && pieces.last().endsWith(compactNote)) {
            pieces.last().chop(compactNote.size());
            noteShown = true;
        }
        // Each piece as the text it stands for: whole, cut ("~"), marked (" …") or a count.
        const auto read = [](const QString &piece, const QString &whole) -> QString {
            const QString full = PdfReadBack::compact(whole);
            if (piece == full) return whole;
            // Must be tested before the cut case, because a whole text with "…" is also a prefix
            // with "…" and would be read as "~".
            if (piece == full + QChar(0x2026)) return whole + QStringLiteral(" …");
            // A piece that is just "…" is not accepted as a cut, since its empty rest would be a
            // prefix of anything.
            if (piece.endsWith(QChar(0x2026)) && piece.size() > 1 && full.startsWith(piece.chopped(1)))
                return whole + QLatin1Char('~');
            // The split removed the "+" of the count, so "3…" is matched without it and given back
            // as "+3".
            static const QRegularExpression count(QStringLiteral("^(\\d+)…$"));
            if (const QRegularExpressionMatch m = count.match(piece); m.hasMatch()) return "+" + m.captured(1);
            // Unknown text is kept behind a "?", so the comparison fails and shows what was
            // printed.
            return QStringLiteral("?") + piece;
        };
        QStringList got{read(pieces.first(), name)};
        for (qsizetype i = 1; i < pieces.size(); ++i) got << read(pieces.at(i), options.value(i - 1));
        if (noteShown) got << QStringLiteral("(") + note + QLatin1Char(')');
        QCOMPARE(got.join(QLatin1Char('|')), shown);
    }

    void longProductNameIsCutAfterTwoLines() {
        QList<PosLabelItem> labels = batch(1);
        QStringList words;
        // Zero-padded numbers give each word the same width, w01 to w40, so no word is the
        // beginning of another and a search for one cannot hit a different one.
        for (int i = 1; i <= 40; ++i) words << QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0'));
        labels[0].productName = words.join(QLatin1Char(' '));
        PdfReadBack pdf(renderLabelsPdf(labels, QStringLiteral("50x30"), std::nullopt));
        // The start of the name is kept, its end is gone, and the "…" shows that it was cut.
        QVERIFY(pdf.contains(0, QStringLiteral("w01")));
        QVERIFY(!pdf.contains(0, QStringLiteral("w40")));
        QVERIFY(pdf.contains(0, QStringLiteral("…")));
    }

    // On a label taller than wide the text runs along the longer side.
    void tallLabelTurnsItsContent() {
        PdfReadBack pdf(renderLabelsPdf(batch(1), QStringLiteral("30x60"), std::nullopt));
        // Despite its name this selects all text on the page; the shape of its bounding box shows
        // the direction the text runs in.
        const QPdfSelection price = pdf.document().getAllText(0);
        QVERIFY(price.boundingRectangle().height() > price.boundingRectangle().width());
        // The same label on the same area with its sides swapped must stay unturned, so turning
        // each label would fail here.
        PdfReadBack wide(renderLabelsPdf(batch(1), QStringLiteral("60x30"), std::nullopt));
        const QRectF flat = wide.document().getAllText(0).boundingRectangle();
        QVERIFY(flat.width() > flat.height());
    }

    // A 50 x 30 mm label with a logo, as reviewed by eye.
    void labelMatchesTheReviewedImage() {
        QImage logo(80, 35, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        PdfReadBack pdf(renderLabelsPdf(batch(2), QStringLiteral("50x30"), logo));
        // Renders the second page at four pixels to the point, about 567 x 340 for 50 x 30 mm, so
        // the image size depends on the page size as well. Changing the factor or the logo calls
        // for a new golden image.
        const QImage rendered = pdf.document().render(1, (pdf.pageSize(1) * 4).toSize());
        const QString problem = compareWithGolden(rendered,
                                                  QStringLiteral("features/pos/label_print/golden/label_50x30.png"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The logo is fetched once for the whole batch, and only when the labels show it.
    void logoOncePerBatchOnlyWhenShown() {
        FakeBackOffice fake;
        QVERIFY(fake.listen());
        fake.route("GET", "/logo.png",
                   [](const FakeRequest &) { return FakeReply::raw(200, pngBytes(), "image/png"); });
        const QString url = fake.url(QStringLiteral("/logo.png")).toString();
        // The base URL and the timeout that the logo download works with; the address of the logo
        // itself is given with each call.
        const PrintLogoOptions options{fake.baseUrl(), std::chrono::milliseconds(5000)};

        auto service = std::make_shared<FakePrintService>();
        const SystemPrinter printer = service->printersListed.first();
        runTask(
            printPosLabelsWithPrinter(service, printer, batch(3), QStringLiteral("50x30"), {url, {}, false}, options));
        // An empty batch prints nothing, so even with the logo switched on it must neither queue a
        // job nor fetch the image.
        runTask(printPosLabelsWithPrinter(service, printer, {}, QStringLiteral("50x30"), {url, {}, true}, options));
        // Only the first call queued a job, and with the logo switched off it made no request
        // although a URL was given.
        QCOMPARE(service->jobs.size(), 1);
        QCOMPARE(fake.requests().size(), 0);
        runTask(
            printPosLabelsWithPrinter(service, printer, batch(3), QStringLiteral("50x30"), {url, {}, true}, options));
        // One request for three labels: the image is fetched for the batch, not for each label.
        QCOMPARE(fake.requests().size(), 1);
        QCOMPARE(service->jobs.size(), 2);
        QCOMPARE(service->jobs[1].name, QStringLiteral("Tem sản phẩm"));
        // The media name is built from the size in millimetres, and a fraction is kept in it, as
        // the 40.5 mm label below shows.
        QCOMPARE(service->jobs[1].media.name, QStringLiteral("Custom.50x30mm"));
        QCOMPARE(renderLabelsDocument(batch(1), QStringLiteral("40.5x30"), std::nullopt).media.name,
                 QStringLiteral("Custom.40.5x30mm"));
        // The batch is one print job with a page for each label, unlike the ESC/POS path, which
        // opens a connection per label.
        QCOMPARE(PdfReadBack(service->jobs[1].pdf).pageCount(), 3);

        // A batch on a refused job fails for the caller.
        service->refuseWith = QStringLiteral("refused");
        // Failure is reported by an exception on this path, where the network path returns false,
        // so a caller has to handle both.
        QVERIFY_THROWS_EXCEPTION(PrintError, runTask(printPosLabelsWithPrinter(service, printer, batch(1),
                                                                               QStringLiteral("50x30"), {}, options)));
    }
};

QEV_TEST_CLASS(LabelPdfTest)
#include "test_label_pdf.moc"
