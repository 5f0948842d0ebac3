/*
 * Checks the bytes that receipts and printer test pages turn into, by decoding them or comparing
 * them with expected tables, and checks how they are sent to a printer. Receipts go from PDF to a
 * raster image, while the test pages are plain text lines with commands. Where sending matters, a
 * fake printer on a local TCP port records each connection, and a test waits for the connection to
 * end before it reads the bytes. Coroutines are run to their end with runTask, which keeps the
 * tests themselves sequential.
 */
#include "core/utils/clock.h"
#include "escpos_decoder.h"
#include "fake_tcp_printer.h"
#include "features/pos/invoice_print/invoice_escpos.h"
#include "features/pos/invoice_print/printer_test_pages.h"
#include "golden_image.h"
#include "receipt_fixture.h"
#include "run_task.h"
#include "test_registry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <ctime>

using namespace qev;
using namespace qev::testsupport;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(EscPosPaper)

namespace {
// A build that gives no payload becomes an empty array here, so a caller notices it as a missing
// raster and not as a failure of this helper.
QByteArray rasterPayload(const QString &paperCode, int copies = 1) {
    const std::optional<QByteArray> payload = runTask(
        buildInvoiceEscPosPayload(sampleReceiptConfig(), copies, sampleReceipt(), paperCode, {}));
    return payload.value_or(QByteArray());
}

// Dots in the columns [from, to) of a raster.
qint64 inkInColumns(const QImage &raster, int from, int to) {
    // A dot counts as ink when its grey value is below 128: 127 counts, 128 does not. The caller
    // keeps the range inside the raster, as the columns are not checked here.
    qint64 ink = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = from; x < to; ++x) ink += qGray(raster.pixel(x, y)) < 128;
    return ink;
}

// Day, month, hour and minute are all below ten, so the expected "05/03/2025 09:07" shows the
// leading zeros, and day and month differ so that swapping them would be noticed.
const QDateTime printedAt(QDate(2025, 3, 5), QTime(9, 7));

const char *const invoiceTestPage58 = R"(
1B 24 00 00 1B 61 31 1B 45 01 1D 21 11 1C 2E "Test LAN PRINTER" 0A
1B 24 00 00 1D 21 00 1C 2E "from Corvallinet" 0A
1B 64 01
1B 24 00 00 1B 61 30 1B 45 00 1C 2E "--------------------------------" 0A
1B 24 00 00 1B 61 31 1C 2E "IP: 10.1.2.3" 0A
1B 24 00 00 1C 2E "05/03/2025 09:07" 0A
1B 24 00 00 1B 61 30 1C 2E "--------------------------------" 0A
1B 64 02 0A 0A 0A 0A 0A 1D 56 30
)";

// The label page has no address line, as its builder is not given an address. Its rules are 48
// characters long, for the wider paper.
const char *const labelTestPage80 = R"(
1B 24 00 00 1B 61 31 1B 45 01 1D 21 11 1C 2E "TEST IN TEM" 0A
1B 24 00 00 1D 21 00 1C 2E "Corvallinet" 0A
1B 64 01
1B 24 00 00 1B 61 30 1B 45 00 1C 2E "------------------------------------------------" 0A
1B 24 00 00 1B 61 31 1C 2E "05/03/2025 09:07" 0A
1B 24 00 00 1B 61 30 1C 2E "------------------------------------------------" 0A
1B 64 02 0A 0A 0A 0A 0A 1D 56 30
)";
} // namespace

// Each test that prints sets up its own fake printer, so the connections it counts are its own and
// the tests do not depend on their order.
class InvoiceEscPosTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The PDF receipt as the printer gets it: one image exactly as wide as the print head, ink
    // where the text is and none in the page margins (4 mm each side).
    void rasterReceiptIsThePdfReceipt_data() {
        QTest::addColumn<QString>("paperCode");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("golden"); // "" : no reviewed image for this paper

        QTest::newRow("80 mm") << "1" << 576 << "features/pos/invoice_print/golden/receipt_escpos_k80.png";
        // The spaces around the code are part of the test: the code must still be recognised as
        // the narrow paper, 384 dots wide. No golden image is compared for it.
        QTest::newRow("58 mm") << " 3 " << 384 << "";
    }
    void rasterReceiptIsThePdfReceipt() {
        QFETCH(QString, paperCode);
        QFETCH(int, width);
        QFETCH(QString, golden);
        const EscPosDecoded decoded = decodeEscPos(rasterPayload(paperCode));
        QCOMPARE(decoded.error, QString());
        QCOMPARE(decoded.rasters.size(), 1);
        const QImage &raster = decoded.rasters[0];
        QCOMPARE(raster.width(), width);
        // For 80 mm this is 576 * 4 / 80 = 28 dots, for 58 mm 384 * 4 / 58 = 26. The same sum with
        // 3 mm picks the one row checked in the bottom margin: 21 or 19 rows up from the end.
        const int margin = width * 4 / (width == 576 ? 80 : 58); // 4 mm in dots, rounded down
        QCOMPARE(inkInColumns(raster, 0, margin), 0);
        QCOMPARE(inkInColumns(raster, width - margin, width), 0);
        // Blank margins alone would also pass on an empty image, so the area between them must
        // hold a fair amount of ink.
        QVERIFY(inkInColumns(raster, margin, width - margin) > 5000);
        // The bottom margin (3 mm) is blank too.
        QCOMPARE(
            inkInColumns(raster.copy(0, raster.height() - 3 * width / (width == 576 ? 80 : 58), width, 1), 0, width),
            0);
        if (!golden.isEmpty()) {
            // Converted to a plain RGB format first, so that the comparison does not depend on the
            // format the decoder gives its raster.
            const QString problem = compareWithGolden(raster.convertToFormat(QImage::Format_RGB32), golden, 0.01);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    // Alignment once, then per copy FS ., the image, a feed of 4 and the cut; all on one
    // connection of the printer.
    void printsEveryCopyOnOneConnection_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("printed");
        QTest::newRow("two copies") << 2 << 2;
        QTest::newRow("0 prints one") << 0 << 1;
        QTest::newRow("150 prints 99") << 150 << 99;
    }
    void printsEveryCopyOnOneConnection() {
        QFETCH(int, copies);
        QFETCH(int, printed);
        FakeTcpPrinter printer;
        QVERIFY(printer.listen());
        QVERIFY(runTask(printInvoiceEscPos(sampleReceiptConfig(), copies, printer.address(), sampleReceipt(),
                                           QStringLiteral("1"), {}),
                        30000));
        // The print can report success before the fake has read everything. Decoding before the
        // connection has ended could see only part of the bytes.
        QTRY_VERIFY(printer.connections().size() == 1 && printer.connections()[0].ended);
        const EscPosDecoded decoded = decodeEscPos(printer.connections()[0].bytes);
        QCOMPARE(decoded.error, QString());
        QCOMPARE(decoded.listing.first(), QStringLiteral("align centre"));
        // Counted over the whole listing, so the alignment is not sent again for a later copy.
        QCOMPARE(decoded.listing.count(QStringLiteral("align centre")), 1);
        QCOMPARE(decoded.rasters.size(), printed);
        QCOMPARE(decoded.cuts, printed);
        QCOMPARE(decoded.feeds, QList<int>(printed, 4));
        QCOMPARE(decoded.initialisations, 0);
        // The listing holds one alignment and then nine entries per copy. The whole-number
        // division drops the extra one: two copies give 19 / 2 = 9, and 99 give 892 / 99 = 9. For
        // one copy it gives 10, but mid() stops at the end of the list, so nine are left.
        const QStringList copy = decoded.listing.mid(1, decoded.listing.size() / printed);
        QCOMPARE(copy.first(), QStringLiteral("kanji off"));
        // Only the width is fixed; the height follows from the content of the receipt.
        QVERIFY(copy[1].startsWith(QLatin1String("raster 576x")));
        QCOMPARE(copy.mid(2), (QStringList{"feed 4", "lf", "lf", "lf", "lf", "lf", "cut"}));
    }

    // A long receipt to a network printer is drawn and packed off the UI thread: a 5 ms timer on
    // the UI thread keeps ticking through the whole print. What counts is the UI thread's own work
    // between two ticks (its CPU time): the wall-clock gap also grows when the machine is busy
    // elsewhere, which is no block.
    void printingNeverHoldsTheUiThread() {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen());
        PrintableInvoice receipt = sampleReceipt();
        // Adds 38 lines, which makes the image tall enough for drawing it on the UI thread to show
        // up in the measurement.
        for (int n = 3; n <= 40; ++n) receipt.details << sampleLine(n);
        // CPU time of the calling thread alone, in nanoseconds. It must be called on the UI
        // thread, as it is here and in the timer's slot; work done by other threads does not
        // count.
        const auto threadCpuNs = [] {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        };
        QElapsedTimer wall;
        wall.start();
        qint64 lastWall = 0, lastCpu = threadCpuNs(), worstCpu = 0, worstWall = 0;
        int ticks = 0;
        QTimer tick;
        tick.setInterval(5);
        // Each tick compares both clocks with the tick before and keeps the largest difference, so
        // one long block is not averaged away by many short ones.
        connect(&tick, &QTimer::timeout, this, [&] {
            const qint64 nowWall = wall.nsecsElapsed(), nowCpu = threadCpuNs();
            worstWall = std::max(worstWall, nowWall - lastWall);
            worstCpu = std::max(worstCpu, nowCpu - lastCpu);
            lastWall = nowWall;
            lastCpu = nowCpu;
            ++ticks;
        });
        tick.start();
        // Both starting points are taken again right before the print, so that preparing the timer
        // is not charged to the first tick.
        lastWall = wall.nsecsElapsed();
        lastCpu = threadCpuNs();
        QVERIFY(runTask(
            printInvoiceEscPos(sampleReceiptConfig(), 1, printer.address(), receipt, QStringLiteral("1"), {}), 30000));
        QTRY_VERIFY(printer.connections().size() == 1 && printer.connections()[0].ended);
        tick.stop();
        // With no tick at all worstCpu would still be 0, and the limit below would pass without
        // having measured anything.
        QVERIFY(ticks > 0);
        // The limit is 16 ms, written in nanoseconds. The longest wall-clock gap appears only in
        // the message, to help tell a busy machine from a busy thread.
        QVERIFY2(worstCpu < 16'000'000, qPrintable(QStringLiteral("the UI thread worked %1 ms between two ticks "
                                                                  "(longest gap %2 ms)")
                                                       .arg(worstCpu / 1e6)
                                                       .arg(worstWall / 1e6)));
        const EscPosDecoded decoded = decodeEscPos(printer.connections()[0].bytes);
        QCOMPARE(decoded.rasters.size(), 1);
        // Confirms that the receipt measured above really was a long one.
        QVERIFY(decoded.rasters[0].height() > 1000);
    }

    // Two ways to fail, both reported as false and not as an exception: a printer that refuses the
    // connection, and an address with nothing but spaces. The empty list of connections at the end
    // covers both.
    void failuresGiveFalse() {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen());
        printer.refuseAfter(0);
        QVERIFY(!runTask(
            printInvoiceEscPos(sampleReceiptConfig(), 1, printer.address(), sampleReceipt(), QStringLiteral("1"), {})));
        // A blank address builds nothing and connects nowhere.
        QVERIFY(!runTask(printInvoiceEscPos(sampleReceiptConfig(), 1, QStringLiteral("  "), sampleReceipt(),
                                            QStringLiteral("1"), {})));
        QVERIFY(printer.connections().isEmpty());
    }

    // The data begins like a PDF but has no document behind it, so looking at its first bytes
    // would not be enough to reject it.
    void undecodablePdfGivesNoPayload() {
        QVERIFY(!escPosRasterPayloadFromPdf(QByteArray("%PDF-1.7\nnot really"), EscPosPaper::mm80, 1));
    }

    // The two pages use different papers, so the tables between them cover both the narrow and the
    // wide layout byte for byte.
    void testPageGoldenBytes() {
        QEV_COMPARE_ESCPOS(buildInvoicePrinterTestPage(resolveTestPagePaperSize(QStringLiteral("K58")),
                                                       QStringLiteral("10.1.2.3"), printedAt),
                           hexTable(invoiceTestPage58));
        QEV_COMPARE_ESCPOS(buildLabelPrinterTestPage(resolveTestPagePaperSize(QStringLiteral("K80")), printedAt),
                           hexTable(labelTestPage80));
    }

    void testPageRulesFollowThePaperCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("ruleLength");
        QTest::newRow("K58") << "K58" << 32;
        QTest::newRow("K80") << "K80" << 48;
        QTest::newRow("A5 landscape") << "A5_LANDSCAPE" << 48;
        // The test pages read paper codes by their own rule: "3" gives the wide 48-character line
        // here, although the receipt raster above takes the same code as 58 mm paper.
        QTest::newRow("receipt printer code 3") << "3" << 48;
    }
    void testPageRulesFollowThePaperCode() {
        QFETCH(QString, code);
        QFETCH(int, ruleLength);
        const QStringList lines = decodeEscPos(buildInvoicePrinterTestPage(resolveTestPagePaperSize(code),
                                                                           QStringLiteral("x"), printedAt))
                                      .lines;
        // lines.count() matches whole lines, so a rule one character too long or too short is not
        // counted. The page has two of them.
        QCOMPARE(lines.count(QString(ruleLength, u'-')), 2);
    }

    // The address is printed as typed, but folded like every other text.
    void testPageFoldsTheAddress() {
        const EscPosDecoded decoded = decodeEscPos(buildInvoicePrinterTestPage(EscPosPaper::mm80,
                                                                               QStringLiteral("Máy in\x1B@\x1D"
                                                                                              "V0"),
                                                                               printedAt));
        QCOMPARE(decoded.error, QString());
        // Folding drops the accent from "Máy" and turns each control character into "?". The text
        // after them stays as ordinary characters, so an address cannot slip commands into the
        // page; the single cut checked below is the page's own.
        QVERIFY(decoded.lines.contains(QStringLiteral("IP: May in?@?V0")));
        QCOMPARE(decoded.cuts, 1);
    }

    // The page goes to port 9100 of the address; the date comes from the clock.
    void sendsTheTestPageToPort9100() {
        FakeTcpPrinter printer;
        // The function under test is given a host and no port, so the fake has to listen on 9100
        // itself. If it cannot, the test is skipped and not failed.
        if (!printer.listen(9100)) QSKIP("port 9100 is taken on every loopback address tried");
        auto clock = std::make_shared<ManualClock>(printedAt);
        // The spaces around the host must be trimmed both for connecting and for the printed
        // address: the page expected below is built from the bare host.
        QVERIFY(runTask(sendInvoicePrinterTestEscPos(QStringLiteral(" ") + printer.host() + QStringLiteral(" "),
                                                     QStringLiteral("K58"), clock)));
        QTRY_VERIFY(printer.connections().size() == 1 && printer.connections()[0].ended);
        QEV_COMPARE_ESCPOS(printer.connections()[0].bytes,
                           buildInvoicePrinterTestPage(EscPosPaper::mm58, printer.host(), printedAt));

        // From here on the printer refuses. Both the refused and the blank address must give
        // false, and the count stays at the one connection made before.
        printer.refuseAfter(0);
        QVERIFY(!runTask(sendInvoicePrinterTestEscPos(printer.host(), QStringLiteral("K58"), clock)));
        QVERIFY(!runTask(sendInvoicePrinterTestEscPos(QStringLiteral(" "), QStringLiteral("K58"), clock)));
        QCOMPARE(printer.connections().size(), 1);
    }
};

QEV_TEST_CLASS(InvoiceEscPosTest)
#include "test_invoice_escpos.moc"
