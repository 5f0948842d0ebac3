/*
 * Checks product labels sent to a network printer as ESC/POS, from the exact bytes up to the order
 * of connections. The byte tests encode a batch and either compare it with a hex table or decode
 * it back into text, position and style. The network tests print to a fake TCP printer and compare
 * what arrived with the same encoder's output, so they check delivery and leave the layout to the
 * byte tests. Sending is asynchronous: a finished job only means the bytes were handed to the
 * system, so the tests wait for a connection to end before reading it.
 */
#include "escpos_decoder.h"
#include "fake_tcp_printer.h"
#include "features/pos/invoice_print/invoice_escpos.h"
#include "features/pos/label_print/label_escpos.h"
#include "receipt_fixture.h"
#include "run_task.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::testsupport;

// Lets a whole label be used as a test data column, which QTest stores in a QVariant.
Q_DECLARE_METATYPE(PosLabelItem)

namespace {
// The table name and time are always filled in, yet no expected text or byte table below has them:
// this format prints only the name, options, note, rule and price.
PosLabelItem label(const QString &name, const QStringList &options, std::optional<QString> note, Money price) {
    PosLabelItem item;
    item.productName = name;
    item.optionLines = options;
    item.note = std::move(note);
    item.price = price;
    item.tableName = QStringLiteral("Bàn 3");
    item.printedAt = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    return item;
}

// Positions start at 1 and the names differ ("Trà sữa 1", "Trà sữa 2"), so labels sent twice,
// swapped or missing change the received bytes.
QList<PosLabelItem> numbered(int count) {
    QList<PosLabelItem> labels;
    for (int i = 1; i <= count; ++i) {
        PosLabelItem item = label(QStringLiteral("Trà sữa %1").arg(i), {QStringLiteral("Size L")}, std::nullopt, 45000);
        item.index = i;
        item.count = count;
        labels << item;
    }
    return labels;
}

// The second label starts in the style the first one ended in (right, bold): only the
// differences are sent.
const char *const twoLabels80 = R"(
1B 24 00 00 1B 61 31 1B 45 01 1D 21 11 1C 2E "Tra sua" 0A
1B 24 00 00 1B 61 30 1B 45 00 1D 21 12 1C 2E "+ Size L" 0A
1B 24 00 00 1C 2E "+ Da: it" 0A
1B 24 00 00 1D 21 11 1C 2E "It duong" 0A
1B 24 00 00 1B 61 31 1D 21 00 1C 2E "----------------" 0A
1B 24 00 00 1B 61 30 1C 2E                                  # empty left column
1B 24 F2 01 1B 61 32 1B 45 01 1C 2E "45.000" 0A             # price right at dot 498
1B 64 02 0A 0A 0A 0A 0A 1D 56 30
# second label
1B 24 00 00 1B 61 31 1D 21 11 1C 2E "Banh" 0A
1B 24 00 00 1B 45 00 1D 21 00 1C 2E "----------------" 0A
1B 24 00 00 1B 61 30 1C 2E
1B 24 F2 01 1B 61 32 1B 45 01 1C 2E "20.000" 0A
1B 64 02 0A 0A 0A 0A 0A 1D 56 30
)";

// The second label has a note but no options, so its note must not appear in the golden bytes. The
// spaces around the names and the first note check trimming.
QList<PosLabelItem> goldenBatch() {
    return {label(QStringLiteral("Trà sữa"), {QStringLiteral("Size L"), QStringLiteral("Đá: ít")},
                  QStringLiteral(" Ít đường "), 45000),
            label(QStringLiteral(" Bánh "), {}, QStringLiteral("ghi chú"), 20000)};
}

// Blank lines, such as the feed before the cut, are dropped, so the expected lists hold only
// visible text.
QStringList printedTexts(const QByteArray &bytes) {
    QStringList out;
    for (const QString &line : decodeEscPos(bytes).trimmedLines())
        if (!line.isEmpty()) out << line;
    return out;
}
} // namespace

class LabelEscPosTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoLabelBatchGoldenBytes() {
        const QList<QByteArray> batch = labelEscPosBatch(goldenBatch(), QStringLiteral("1"));
        QCOMPARE(batch.size(), 2);
        // The labels are compared joined because the second relies on the first: no 1B 45 01 comes
        // before "Banh", as bold is still on from the first label's price. Reordering or dropping
        // a label after encoding would change how the next one looks.
        QEV_COMPARE_ESCPOS(batch[0] + batch[1], hexTable(twoLabels80));
        // 1B 40 (ESC @) resets the printer to its defaults, which would wipe the style carried
        // from label to label.
        QVERIFY(!batch[0].contains("\x1B\x40"));
    }

    // The price is right-aligned by an absolute start position in dots. On 58 mm paper "45.000"
    // starts at 306 and "1.250.000" at 270: three more characters at 12 dots each move the start
    // 36 dots left, so the right edge stays put.
    void pricePositionFollowsThePaper_data() {
        QTest::addColumn<QString>("paperCode");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("position");
        QTest::newRow("80 mm") << "1"
                               << "45.000" << 498;
        QTest::newRow("58 mm") << "3"
                               << "45.000" << 306;
        QTest::newRow("58 mm, nine characters") << "3"
                                                << "1.250.000" << 270;
    }
    void pricePositionFollowsThePaper() {
        QFETCH(QString, paperCode);
        QFETCH(QString, price);
        QFETCH(int, position);
        // The amount is derived from the expected text, "1.250.000" giving 1250000, so the two
        // columns cannot disagree.
        const Money amount = QString(price).remove(u'.').toLongLong();
        const EscPosDecoded decoded = decodeEscPos(
            labelEscPosBatch({label(QStringLiteral("x"), {}, std::nullopt, amount)}, paperCode).value(0));
        QCOMPARE(decoded.error, QString());
        // The price is the last text of a label, so the last decoded run is the one to check.
        QCOMPARE(decoded.runs.last().text, price);
        QCOMPARE(decoded.runs.last().x, position);
        QVERIFY(decoded.runs.last().style.bold);
    }

    // Accents are stripped to plain letters, and characters with no such form, such as "€", are
    // dropped. What is left decides whether a line is printed at all.
    void labelTexts_data() {
        QTest::addColumn<PosLabelItem>("item");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("name, options, note")
            << label(QStringLiteral("Trà sữa"), {QStringLiteral("Size L"), QStringLiteral("Đá: ít")},
                     QStringLiteral("Ít"), 1000)
            << QStringList{"Tra sua", "+ Size L", "+ Da: it", "It", "----------------", "1.000"};
        // A label always needs a name: when nothing printable is left, "San pham" stands in for
        // it.
        QTest::newRow("name of symbols only") << label(QStringLiteral("☕ €"), {}, std::nullopt, 1000)
                                              << QStringList{"San pham", "----------------", "1.000"};
        // Options that end up empty print no lone "+", and white space inside an option, line
        // breaks included, shrinks to one space: " Size \n M " gives "Size M".
        QTest::newRow("blank and symbol options skipped")
            << label(QStringLiteral("Trà"), {QStringLiteral("   "), QStringLiteral("€"), QStringLiteral(" Size \n M ")},
                     std::nullopt, 1000)
            << QStringList{"Tra", "+ Size M", "----------------", "1.000"};
        QTest::newRow("note without options is left out")
            << label(QStringLiteral("Trà"), {}, QStringLiteral("ít đá"), 1000)
            << QStringList{"Tra", "----------------", "1.000"};
        QTest::newRow("blank note") << label(QStringLiteral("Trà"), {QStringLiteral("L")}, QStringLiteral("  "), 1000)
                                    << QStringList{"Tra", "+ L", "----------------", "1.000"};
        QTest::newRow("note of symbols") << label(QStringLiteral("Trà"), {QStringLiteral("L")}, QStringLiteral("€€"),
                                                  1000)
                                         << QStringList{"Tra", "+ L", "----------------", "1.000"};
        // The control bytes go but the printable rest stays, so "\x1B@" prints "@" instead of
        // resetting the printer, and the option cannot issue 1D 56 30, the cut command. A line
        // break in a note is removed without leaving a space: "a\nb" gives "ab".
        QTest::newRow("control bytes dropped") << label(QStringLiteral("Trà\x1B@"),
                                                        {QStringLiteral("\x1D"
                                                                        "V0L")},
                                                        QStringLiteral("a\nb"), Money::fromAmount(45000.4))
                                               << QStringList{"Tra@", "+ V0L", "ab", "----------------", "45.000"};
    }
    void labelTexts() {
        QFETCH(PosLabelItem, item);
        QFETCH(QStringList, texts);
        const QByteArray bytes = labelEscPosBatch({item}, QStringLiteral("1")).value(0);
        QCOMPARE(decodeEscPos(bytes).error, QString());
        QCOMPARE(printedTexts(bytes), texts);
    }

    // One connection per label, one after another, each carrying exactly its label.
    void printsEachLabelOnItsOwnConnection() {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen());
        const QList<PosLabelItem> labels = numbered(3);
        QVERIFY(runTask(printPosLabelsLan(printer.address(), labels, QStringLiteral("1"))));
        // Each label's job ends when its bytes reach the system: every connection is read to its end.
        QVERIFY(printer.waitForEnded(3));
        // Comparing whole lists checks the number of connections, their order and their bytes at
        // once.
        QCOMPARE(printer.received(), labelEscPosBatch(labels, QStringLiteral("1")));
    }

    // The first label that fails ends the batch: the ones before it are printed, the ones after
    // it are never tried.
    void stopsAtTheFirstFailure_data() {
        QTest::addColumn<bool>("refuse"); // else the printer closes the second connection at once
        QTest::newRow("second refused") << true;
        QTest::newRow("second closed mid-label") << false;
    }
    void stopsAtTheFirstFailure() {
        QFETCH(bool, refuse);
        FakeTcpPrinter printer;
        QVERIFY(printer.listen());
        QList<PosLabelItem> labels = numbered(3);
        if (refuse) {
            // One connection is accepted and the next refused, so the second label fails before it
            // sends a byte.
            printer.refuseAfter(1);
        } else {
            // A label longer than every buffer on the way, so the close is felt while writing.
            labels[1].productName = QString(400'000, u'A');
            // The faults apply to connections in order: the first behaves normally, the second is
            // closed after 0 bytes.
            printer.setFaults({FakeTcpPrinter::Fault::none(), FakeTcpPrinter::Fault::closeAfter(0)});
        }
        QVERIFY(!runTask(printPosLabelsLan(printer.address(), labels, QStringLiteral("1"))));
        QTRY_VERIFY(printer.connections().size() >= 1 && printer.connections()[0].ended);
        QCOMPARE(printer.connections()[0].bytes, labelEscPosBatch(labels, QStringLiteral("1")).value(0));
        // A refused connection is not recorded, a closed one is, hence 1 or 2. A third entry would
        // mean that the label after the failure was tried.
        QCOMPARE(printer.connections().size(), refuse ? 1 : 2);
    }

    void emptyBatchAndEmptyHost() {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen());
        // An empty batch succeeds with nothing to do, while an address with a port but no host
        // fails.
        QVERIFY(runTask(printPosLabelsLan(printer.address(), {}, QStringLiteral("1"))));
        QVERIFY(!runTask(printPosLabelsLan(QStringLiteral(":") + QString::number(printer.port()), numbered(1),
                                           QStringLiteral("1"))));
        // A later batch is the first thing the printer sees.
        QVERIFY(runTask(printPosLabelsLan(printer.address(), numbered(1), QStringLiteral("1"))));
        QTRY_VERIFY(!printer.connections().isEmpty() && printer.connections()[0].ended);
        // One label received in total shows that neither earlier call opened a connection.
        QCOMPARE(printer.received(), labelEscPosBatch(numbered(1), QStringLiteral("1")));
    }

    // A receipt and a label batch started together on one printer: each job ends before the
    // other starts, so the receipt never lands between two labels.
    void receiptAndLabelsDoNotInterleave() {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen());
        const QList<PosLabelItem> labels = numbered(3);
        bool receiptDone = false;
        bool labelsDone = false;
        // These lambdas are coroutines that capture by reference. The captures live in the lambda
        // object, not in the coroutine, so each lambda must stay a named local until its task is
        // done; calling a temporary would leave dangling references.
        const auto receipt = [&]() -> QCoro::Task<void> {
            QCoro::Task<bool> printing = printInvoiceEscPos(sampleReceiptConfig(), 1, printer.address(),
                                                            sampleReceipt(), QStringLiteral("1"), {});
            receiptDone = co_await std::move(printing);
        };
        const auto batch = [&]() -> QCoro::Task<void> {
            QCoro::Task<bool> printing = printPosLabelsLan(printer.address(), labels, QStringLiteral("1"));
            labelsDone = co_await std::move(printing);
        };
        // A QCoro task starts running when it is called, so both jobs are under way before the
        // event loop turns in the wait below.
        QCoro::Task<void> first = receipt();
        QCoro::Task<void> second = batch();
        QTRY_VERIFY_WITH_TIMEOUT(receiptDone && labelsDone, 20000);
        // One connection for the receipt and one for each of the three labels make four.
        QTRY_VERIFY(printer.connections().size() == 4 && printer.connections()[3].ended);
        const QList<QByteArray> received = printer.received();
        const QList<QByteArray> expectedLabels = labelEscPosBatch(labels, QStringLiteral("1"));
        // A receipt opens with the alignment command 1B 61 31, while a label first sets its
        // position with 1B 24, so the first bytes tell which job went first.
        const bool receiptFirst = received[0].startsWith("\x1B\x61\x31");
        // Either job may win. If the receipt was first the labels are entries 1 to 3, otherwise 0
        // to 2; a receipt between two labels would put its bytes inside that range and fail.
        QCOMPARE(received.mid(receiptFirst ? 1 : 0, 3), expectedLabels);
        QVERIFY(received[receiptFirst ? 0 : 3].startsWith("\x1B\x61\x31\x1C\x2E\x1D\x76\x30"));
    }
};

QEV_TEST_CLASS(LabelEscPosTest)
#include "test_label_escpos.moc"
