/*
 * Checks how print jobs reach a Bluetooth LE printer: how the bytes are cut into writes, how
 * time-outs and failures end a job, and how jobs for one device queue up. FakeBleCentral stands in
 * for the radio; it logs connect, discover, write and disconnect, keeps the bytes it took, and can
 * be told to fail or delay a step. The tests run the send tasks to their end with runTask and then
 * compare that log, the write sizes and the bytes. Receipts, labels and test pages go through the
 * same fake and are compared with the payload builders or with what a fake network printer
 * received.
 */
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "escpos_decoder.h"
#include "fake_ble_central.h"
#include "fake_tcp_printer.h"
#include "features/pos/invoice_print/invoice_escpos_bluetooth.h"
#include "features/pos/invoice_print/invoice_escpos_text.h"
#include "features/pos/invoice_print/printer_test_pages.h"
#include "features/pos/label_print/label_escpos.h"
#include "features/printing/bluetooth/ble_printer_transport.h"
#include "receipt_fixture.h"
#include "run_task.h"
#include "test_registry.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace qev {

namespace {

using testsupport::blePrinterService;
using testsupport::FakeBleCentral;
using testsupport::runTask;

const QString kPrinter = QStringLiteral("AA:BB:CC:DD:EE:01");

// The letters run A to Z and start over, so neighbouring chunks differ: with 20-byte chunks the
// second starts at 'U' (index 20) and the third at 'O' (40 % 26 = 14). A lost, repeated or swapped
// chunk therefore shows up when the received bytes are compared.
QByteArray bytes(int size) {
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i) out[i] = char('A' + i % 26);
    return out;
}

// The default MTU of 23 is the smallest a BLE link has; 3 bytes go to the write header, which
// leaves 20 for data.
std::shared_ptr<FakeBleCentral> printerWith(QList<BleService> services, int mtu = 23) {
    auto central = std::make_shared<FakeBleCentral>();
    central->services = std::move(services);
    central->mtuValue = mtu;
    return central;
}

// Short limits, so a step that hangs fails within the test.
BleWriteTimeouts quick() {
    // Pacing and draining are zero here, so a test that depends on either sets its own value on
    // the copy it gets.
    BleWriteTimeouts t;
    t.connect = 200ms;
    t.discoverServices = 200ms;
    t.chunkWithoutResponse = 200ms;
    t.longWrite = 200ms;
    t.chunkWithResponse = 200ms;
    t.testPageChunk = 200ms;
    t.disconnect = 200ms;
    t.pacePerByte = 0us;
    t.drainBeforeDisconnect = 0ms;
    return t;
}

// The first label has options and a note, the second has neither, so both shapes pass through the
// label builder. The fixed time keeps the network and Bluetooth payloads comparable.
QList<PosLabelItem> twoLabels() {
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 30));
    return {PosLabelItem{QStringLiteral("Trà sữa"),
                         {QStringLiteral("Size L"), QStringLiteral("Đá: ít")},
                         QStringLiteral("Ít ngọt"),
                         45000,
                         QStringLiteral("Bàn 1"),
                         1,
                         2,
                         at},
            PosLabelItem{QStringLiteral("Cà phê sữa đá"), {}, std::nullopt, 29000, QStringLiteral("Bàn 1"), 2, 2, at}};
}

} // namespace

class BlePrinterTransportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // How a job is cut into writes, by what the characteristic allows and what the link takes.
    void chunking_data() {
        QTest::addColumn<bool>("withoutResponse");
        QTest::addColumn<bool>("withResponse");
        QTest::addColumn<bool>("longWriteFails");
        QTest::addColumn<int>("mtu");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("writes");
        QTest::addColumn<QStringList>("types");

        // 23 - 3 = 20 bytes fit a chunk, so 45 bytes go as 20 + 20 + 5.
        QTest::newRow("45 B without response only")
            << true << false << false << 23 << 45 << QList<int>{20, 20, 5} << QStringList{"noresp", "noresp", "noresp"};
        // 185 - 3 = 182 bytes fit a chunk, so 400 bytes go as 182 + 182 + 36.
        QTest::newRow("without response only, MTU 185")
            << true << false << false << 185 << 400 << QList<int>{182, 182, 36}
            << QStringList{"noresp", "noresp", "noresp"};
        // Confirmed writes where the printer takes them.
        QTest::newRow("both allowed: with response")
            << true << true << false << 185 << 41 << QList<int>{41} << QStringList{"resp"};
        // A long write is not bound to the MTU: 1000 bytes go in one call even at MTU 23.
        QTest::newRow("write only: one long write")
            << false << true << false << 23 << 1000 << QList<int>{1000} << QStringList{"resp"};
        // There are four types but three sizes: the refused long write is logged as a call yet
        // delivers nothing, and the whole job is then sent again from its first byte in confirmed
        // chunks.
        QTest::newRow("long write fails, MTU 23") << false << true << true << 23 << 45 << QList<int>{20, 20, 5}
                                                  << QStringList{"resp", "resp", "resp", "resp"};
        // The fallback chunks follow the MTU too: 182 + 182 + 36 after the failed long write.
        QTest::newRow("long write fails, MTU 185") << false << true << true << 185 << 400 << QList<int>{182, 182, 36}
                                                   << QStringList{"resp", "resp", "resp", "resp"};
        // 600 - 3 would allow 597 bytes, but an attribute value in BLE holds at most 512, so the
        // chunks stop there: 512 + 512 + 76 = 1100.
        QTest::newRow("long write fails, MTU 600") << false << true << true << 600 << 1100 << QList<int>{512, 512, 76}
                                                   << QStringList{"resp", "resp", "resp", "resp"};
    }
    void chunking() {
        QFETCH(bool, withoutResponse);
        QFETCH(bool, withResponse);
        QFETCH(bool, longWriteFails);
        QFETCH(int, mtu);
        QFETCH(int, size);
        QFETCH(QList<int>, writes);
        QFETCH(QStringList, types);
        auto central = printerWith({blePrinterService(withoutResponse, withResponse)}, mtu);
        central->longWritesFail = longWriteFails;
        const QByteArray job = bytes(size);

        // The id is passed with spaces around it; the log checks at the end expect it trimmed.
        QVERIFY(runTask(sendEscPosPayloadToBlePrinter(central, QStringLiteral("  ") + kPrinter + QStringLiteral(" "),
                                                      job, quick())));
        QCOMPARE(central->writeSizes(), writes);
        QCOMPARE(central->received(), job);
        QStringList sent;
        // The last word of a write line in the log is its type, resp or noresp, so this also picks
        // up attempts that failed.
        for (const QString &line : central->calls(QStringLiteral("write"))) sent << line.section(QLatin1Char(' '), -1);
        QCOMPARE(sent, types);
        QCOMPARE(central->log.first(), QStringLiteral("connect ") + kPrinter);
        QCOMPARE(central->log.last(), QStringLiteral("disconnect ") + kPrinter);
    }

    // Writes without response are paced by their size, and the link stays up after the last one
    // until the printer can have taken it.
    void unconfirmedWritesArePacedAndDrained() {
        // Unconfirmed writes give no sign that the printer has kept up, so time is the one brake,
        // and the fake's time stamps are what is checked.
        auto central = printerWith({blePrinterService(true, false)});
        BleWriteTimeouts timeouts = quick();
        timeouts.pacePerByte = 1000us; // 20 ms after a 20-byte chunk
        timeouts.drainBeforeDisconnect = 120ms;
        QVERIFY(runTask(sendEscPosPayloadToBlePrinter(central, kPrinter, bytes(50), timeouts)));
        QCOMPARE(central->writeSizes(), (QList<int>{20, 20, 10}));
        const QList<qint64> at = central->writtenAtMs;
        // Timers may fire a little early (5 %); never a chunk right after the other.
        QVERIFY2(at[1] - at[0] >= 18 && at[2] - at[1] >= 18,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(at[0]).arg(at[1]).arg(at[2])));
        // The last chunk has 10 bytes, which adds 10 ms of pacing to the 120 ms drain. The check
        // asks for 120 ms of those 130, leaving room for early timers.
        QVERIFY2(central->disconnectedAtMs - at[2] >= 10 + 110,
                 qPrintable(
                     QStringLiteral("disconnected %1 ms after the last write").arg(central->disconnectedAtMs - at[2])));
    }

    // A write without response that the link reports failed after it returned fails the job: no
    // later chunk is sent, the device is disconnected, the answer is false; also when it is the
    // last chunk, whose failure comes while the job waits for the printer to drain.
    void lateWriteFailureFailsTheJob_data() {
        QTest::addColumn<int>("failingWrite");
        QTest::addColumn<QList<int>>("written");
        // The index counts from 0, so 1 is the second chunk. Its size is still listed, because the
        // write had returned normally before the failure was reported; the third chunk must not
        // follow.
        QTest::newRow("middle chunk") << 1 << QList<int>{20, 20};
        // All 45 bytes are out by then, and the job must still answer false.
        QTest::newRow("last chunk") << 2 << QList<int>{20, 20, 5};
    }
    void lateWriteFailureFailsTheJob() {
        QFETCH(int, failingWrite);
        QFETCH(QList<int>, written);
        auto central = printerWith({blePrinterService(true, false)});
        central->lateFailWriteAt = failingWrite;
        BleWriteTimeouts timeouts = quick();
        // quick() has no drain; these 20 ms give the failure of the last chunk time to arrive
        // before the job would end as a success.
        timeouts.drainBeforeDisconnect = 20ms;
        QVERIFY(!runTask(sendEscPosPayloadToBlePrinter(central, kPrinter, bytes(45), timeouts)));
        QCOMPARE(central->writeSizes(), written);
        QCOMPARE(central->log.last(), QStringLiteral("disconnect ") + kPrinter);
    }

    // Everything that ends a job early: it answers false and the device is disconnected, except
    // where nothing was touched at all.
    void failures_data() {
        // The log column lists the calls in order, while written holds the sizes of the writes
        // that went through, so an attempted write can appear in the first and not in the second.
        QTest::addColumn<QString>("remoteId");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QList<int>>("written");

        const QString c = QStringLiteral("connect ") + kPrinter;
        const QString d = QStringLiteral("discover ") + kPrinter;
        const QString x = QStringLiteral("disconnect ") + kPrinter;
        const QString w = QStringLiteral("write ") + kPrinter + QStringLiteral(" ff00 20 noresp");
        // A blank id is turned down before the central is used, hence the empty log with no
        // disconnect.
        QTest::newRow("blank id") << "   "
                                  << "" << QStringList{} << QList<int>{};
        // Even a refused connect is followed by a disconnect, so a link that was half set up is
        // not left behind.
        QTest::newRow("connect refused") << kPrinter << "connect" << QStringList{c, x} << QList<int>{};
        // The slow rows delay a step by 1 s against the 200 ms limits of quick(), so the time-out
        // ends the job and not the step itself.
        QTest::newRow("connect time-out") << kPrinter << "connect slow" << QStringList{c, x} << QList<int>{};
        QTest::newRow("discovery fails") << kPrinter << "discover" << QStringList{c, d, x} << QList<int>{};
        QTest::newRow("discovery time-out") << kPrinter << "discover slow" << QStringList{c, d, x} << QList<int>{};
        QTest::newRow("nothing writable") << kPrinter << "no characteristic" << QStringList{c, d, x} << QList<int>{};
        // Two writes are attempted and the second fails, so the log shows both but one size of 20
        // is counted.
        QTest::newRow("middle chunk fails") << kPrinter << "write 1" << QStringList{c, d, w, w, x} << QList<int>{20};
        // The first write never answers in time: it is logged, no size is counted, and no second
        // chunk is tried.
        QTest::newRow("chunk time-out") << kPrinter << "write slow" << QStringList{c, d, w, x} << QList<int>{};
    }
    void failures() {
        QFETCH(QString, remoteId);
        QFETCH(QString, failing);
        QFETCH(QStringList, log);
        QFETCH(QList<int>, written);
        auto central = printerWith({blePrinterService(true, false)});
        // The row's text picks the one thing that goes wrong. The blank id row matches none of
        // these, so there the central itself would work.
        if (failing == QLatin1String("connect")) central->failAt(FakeBleCentral::Step::connect);
        if (failing == QLatin1String("connect slow")) central->delayAt(FakeBleCentral::Step::connect, 1s);
        if (failing == QLatin1String("discover")) central->failAt(FakeBleCentral::Step::discover);
        if (failing == QLatin1String("discover slow")) central->delayAt(FakeBleCentral::Step::discover, 1s);
        // The characteristic allows neither kind of write, so discovery succeeds and the job ends
        // because there is nowhere to send the bytes.
        if (failing == QLatin1String("no characteristic"))
            central->services = {
                BleService{QStringLiteral("svc"), {BleCharacteristic{"svc", "read-only", false, false}}}};
        if (failing == QLatin1String("write 1")) central->failWriteAt = 1;
        if (failing == QLatin1String("write slow")) central->delayAt(FakeBleCentral::Step::write, 1s);

        QVERIFY(!runTask(sendEscPosPayloadToBlePrinter(central, remoteId, bytes(45), quick())));
        QCOMPARE(central->log, log);
        QCOMPARE(central->writeSizes(), written);
        // A step that timed out may still be running in the fake after the job has answered.
        // Waiting for zero makes sure that none stays pending for good.
        QTRY_COMPARE_WITH_TIMEOUT(central->waitingSteps(), 0, 5000);
    }

    // The first characteristic that takes writes wins, in discovery order, even when a later
    // one would take writes without response; one the central reports connected is not
    // connected again; a disconnect that fails does not undo a written job.
    void characteristicChoiceAndConnection() {
        BleService first = blePrinterService(false, true, QStringLiteral("write-only"));
        // A characteristic that takes no writes is put in front of the writable one, and the
        // service before it is empty, so the search has to pass over both.
        first.characteristics.prepend(BleCharacteristic{first.uuid, QStringLiteral("notify"), false, false});
        auto central = printerWith(
            {BleService{QStringLiteral("battery"), {}}, first, blePrinterService(true, true, QStringLiteral("fast"))});
        // The device counts as connected before the job starts, so the expected log begins with
        // discover.
        central->connected.insert(kPrinter);
        central->failAt(FakeBleCentral::Step::disconnect);

        QVERIFY(runTask(sendEscPosPayloadToBlePrinter(central, kPrinter, bytes(45), quick())));
        // All 45 bytes in one confirmed write show that the first writable characteristic was
        // used; the later one would have been logged under the name fast.
        QCOMPARE(central->log, (QStringList{QStringLiteral("discover ") + kPrinter,
                                            QStringLiteral("write ") + kPrinter + QStringLiteral(" write-only 45 resp"),
                                            QStringLiteral("disconnect ") + kPrinter}));
    }

    // Two jobs to one printer (a receipt and its labels, a double tap) go one after the other,
    // each from its connect to its disconnect; a job to another printer does not wait.
    void jobsToOneDeviceTakeTurns() {
        auto central = printerWith({blePrinterService(true, false)});
        // The small delay keeps a job busy for a while, so that jobs which did not wait for each
        // other would mix in the log.
        central->delayAt(FakeBleCentral::Step::write, 5ms);
        const QString other = QStringLiteral("AA:BB:CC:DD:EE:02");
        auto first = sendEscPosPayloadToBlePrinter(central, kPrinter, QByteArray(40, '1'), quick());
        // The same device in lower case: the queue must treat both spellings as one printer, or
        // the two jobs would overlap.
        auto second = sendEscPosPayloadToBlePrinter(central, kPrinter.toLower(), QByteArray(40, '2'), quick());
        auto elsewhere = sendEscPosPayloadToBlePrinter(central, other, QByteArray(20, '3'), quick());
        // This job is waited for first, though it was started last; it has a device of its own and
        // needs no turn.
        QVERIFY2(runTask(std::move(elsewhere)), qPrintable(central->log.join(QLatin1Char('\n'))));
        QVERIFY(runTask(std::move(first)));
        QVERIFY(runTask(std::move(second)));

        QStringList mine;
        // Keeps the step and the device id and drops the rest of the line. The id is put in upper
        // case because the second job was given it in lower case.
        for (const QString &line : central->log) {
            if (!line.contains(other))
                mine << line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                            line.section(QLatin1Char(' '), 1, 1).toUpper();
        }
        const QString id = kPrinter;
        // At MTU 23 a 40-byte job takes two writes of 20, so each job shows five steps, and the
        // second connect comes after the first disconnect.
        QCOMPARE(mine,
                 (QStringList{"connect " + id, "discover " + id, "write " + id, "write " + id, "disconnect " + id,
                              "connect " + id, "discover " + id, "write " + id, "write " + id, "disconnect " + id}));
        // Where the other printer's bytes fall among these is not fixed, so both sides are sorted
        // and the comparison covers content, not order.
        QByteArray expected = QByteArray(40, '1') + QByteArray(20, '3') + QByteArray(40, '2');
        QByteArray got = central->received();
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
        // The 40 bytes of the second job must stand in one unbroken run after the first job has
        // begun. If they were split, indexOf would give -1 and the check would fail.
        QVERIFY(central->received().indexOf(QByteArray(40, '2')) > central->received().indexOf('1'));
    }

    // What reaches a Bluetooth printer is the same ESC/POS as over the network: the text receipt
    // with every copy, and the labels as the network printer receives them, in one payload.
    void payloadsMatchTheNetworkOnes() {
        auto central = printerWith({blePrinterService(true, false)});
        const PrintableInvoice receipt = testsupport::sampleReceipt();
        const InvoicePrintConfig config = testsupport::sampleReceiptConfig();
        // A printer id of just a space makes the job answer false, and the empty log shows that
        // the central was never used.
        QVERIFY(!runTask(printInvoiceEscPosBluetooth(central, config, 2, receipt, QStringLiteral("3"),
                                                     QStringLiteral(" "), quick())));
        QVERIFY(central->log.isEmpty());
        QVERIFY(
            runTask(printInvoiceEscPosBluetooth(central, config, 2, receipt, QStringLiteral("3"), kPrinter, quick())));
        QEV_COMPARE_ESCPOS(central->received(), buildInvoiceEscPosTextPayload(config, 2, receipt, QStringLiteral("3")));
        // The receipt is asked for in 2 copies, and each copy starts with its own initialise
        // command, so the decoder counts 2 in the single payload.
        QCOMPARE(testsupport::decodeEscPos(central->received()).initialisations, 2);

        testsupport::FakeTcpPrinter network;
        QVERIFY(network.listen());
        QVERIFY(runTask(printPosLabelsLan(network.address(), twoLabels(), QStringLiteral("1"))));
        // The network printer gets the two labels over two connections. Both must have ended
        // before the bytes are joined and compared, or the tail could be missing.
        QVERIFY(network.waitForEnded(2));
        // A characteristic that takes confirmed writes and no others, so both labels together go
        // out as one long write.
        auto labels = printerWith({blePrinterService(false, true)});
        QVERIFY(runTask(printPosLabelsBluetooth(labels, twoLabels(), QStringLiteral("1"), kPrinter, quick())));
        QEV_COMPARE_ESCPOS(labels->received(), network.received().join());
        QCOMPARE(labels->writeSizes().size(), 1); // one long write
        const QStringList lines = testsupport::decodeEscPos(labels->received()).trimmedLines();
        // The labels are printed without Vietnamese marks: "Trà sữa" becomes "Tra sua", and the
        // option "Đá: ít" becomes "+ Da: it". The two cuts checked next are one per label.
        QVERIFY(lines.contains(QStringLiteral("Tra sua")) && lines.contains(QStringLiteral("+ Da: it")));
        QCOMPARE(testsupport::decodeEscPos(labels->received()).cuts, 2);

        // An empty batch touches nothing and counts as printed.
        auto idle = printerWith({blePrinterService(true, false)});
        QVERIFY(runTask(printPosLabelsBluetooth(idle, {}, QStringLiteral("1"), kPrinter, quick())));
        QVERIFY(idle->log.isEmpty());
    }

    // Test pages: the receipt page names the device and goes out in 20-byte chunks only, with
    // response where that is all the printer takes; the label page goes the label way.
    void testPages() {
        // The clock stands still, so the page built here for comparison carries the same time as
        // the one that was sent.
        const auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 5)));
        // An ordinary job would use one long write on this characteristic, and MTU 185 would allow
        // 182 bytes in a chunk. A first write of 20 bytes therefore shows that the test page
        // follows its own rule.
        auto central = printerWith({blePrinterService(false, true)}, 185);
        QVERIFY(!runTask(sendInvoicePrinterTestBluetooth(central, QStringLiteral("K58"), QString(), clock, quick())));
        QVERIFY(central->log.isEmpty());
        QVERIFY(runTask(sendInvoicePrinterTestBluetooth(central, QStringLiteral("K58"), kPrinter, clock, quick())));
        // K58 in the call stands for 58 mm paper, so the expected page is built for that width and
        // with the device id.
        const QByteArray page = buildInvoicePrinterTestPage(EscPosPaper::mm58, kPrinter, clock->now());
        QEV_COMPARE_ESCPOS(central->received(), page);
        for (const QString &line : central->calls(QStringLiteral("write")))
            QVERIFY2(line.endsWith(QLatin1String(" resp")), qPrintable(line));
        QCOMPARE(central->writeSizes().first(), 20);
        const QStringList lines = testsupport::decodeEscPos(central->received()).trimmedLines();
        QVERIFY(lines.contains(QStringLiteral("Test LAN PRINTER")));
        // The page layout is shared with the network printer, so the Bluetooth id appears on the
        // line that starts with "IP: ".
        QVERIFY(lines.contains(QStringLiteral("IP: ") + kPrinter));

        // The label page is built from paper width and time alone; unlike the receipt page it does
        // not name the device.
        auto labels = printerWith({blePrinterService(true, true)});
        QVERIFY(runTask(sendLabelPrinterTestBluetooth(labels, QStringLiteral("K80"), kPrinter, clock, quick())));
        QEV_COMPARE_ESCPOS(labels->received(), buildLabelPrinterTestPage(EscPosPaper::mm80, clock->now()));
    }
};

QEV_TEST_CLASS(BlePrinterTransportTest)

} // namespace qev

#include "test_ble_printer_transport.moc"
