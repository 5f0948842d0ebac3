#include "escpos_decoder.h"
#include "features/pos/invoice_print/printer_test_pages.h"
#include "printer_settings_fixture.h"
#include "test_registry.h"

using namespace qev;

using namespace testsupport;

namespace {
const QString kDevice = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString kOther = QStringLiteral("AA:BB:CC:DD:EE:02");
const QString kThird = QStringLiteral("AA:BB:CC:DD:EE:03");
const QString kUnavailable = QStringLiteral("Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth.");

BleScanResult found(const QString &id, const QString &advertised = {}, const QString &known = {}) {
    return {BleDevice{id, advertised, known}, advertised, -50};
}

// Each page in turn: its route and the object names of its device rows.
void pageRows() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("rows");
    QTest::newRow("receipt") << "/home/settings/print-invoice"
                             << "invoiceBluetoothRow_";
    QTest::newRow("label") << "/home/settings/print-label"
                           << "labelBluetoothRow_";
}
} // namespace

// The printer settings pages over the application's own Bluetooth wiring, with a scripted
// Bluetooth LE central in place of the radio.
class PrinterSettingsCentralTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What the central finds is listed with the names the pages show; every scan stops the running
    // one first and runs for 30 seconds; a second scan empties the rows at once; leaving the page
    // stops the scan.
    void scanListsAndLeaving_data() { pageRows(); }
    void scanListsAndLeaving() {
        QFETCH(QString, location);
        QFETCH(QString, rows);
        PrinterSettingsApp app;
        app.startOverCentral();
        QVERIFY(app.open<PrinterSettingsPage>(location));
        QSignalSpy ended(app.shown<PrinterSettingsPage>(), &PrinterSettingsPage::scanEnded);
        app.click("printerScanRow");
        QTRY_VERIFY(app.central->isScanning());
        QCOMPARE(app.central->calls("st"), (QStringList{"stopScan", "startScan 30000"}));
        app.central->reportScanResults({found(kDevice, "XP-58"), found(kOther, {}, "Máy tem"), found(kThird)});
        QTRY_VERIFY(app.named<PrinterRow>(rows + "2"));
        const QStringList titles{"XP-58", "Máy tem", "Thiết bị không tên"};
        const QStringList ids{kDevice, kOther, kThird};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(app.named<PrinterRow>(rows + QString::number(i))->title(), titles[i]);
            QCOMPARE(app.named<PrinterRow>(rows + QString::number(i))->subtitle(), ids[i]);
        }
        app.central->finishScan();
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(app.named<QPushButton>("printerScanRow")->isEnabled());

        app.click("printerScanRow");
        QTRY_VERIFY(app.central->isScanning());
        QVERIFY(!app.named(rows + "0"));
        QCOMPARE(app.central->calls("st").size(), 4);
        app.central->reportScanResults({found(kOther, "B")});
        QTRY_VERIFY(app.named<PrinterRow>(rows + "0"));
        QCOMPARE(app.named<PrinterRow>(rows + "0")->title(), QStringLiteral("B"));
        QVERIFY(!app.named(rows + "1"));

        app.go("/home");
        QTRY_VERIFY(!app.central->isScanning());
        QCOMPARE(app.central->calls("stopScan").size(), 3);
    }

    // Bluetooth that cannot be used, an adapter that cannot be read and a scan that cannot start
    // each end in their message, with the scan row usable again.
    void refusals_data() {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("adapterFails");
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("no Bluetooth LE") << false << false << false << kUnavailable;
        QTest::newRow("adapter unreadable") << true << true << false << kUnavailable;
        QTest::newRow("start fails") << true << false << true << "Không thể bắt đầu quét Bluetooth.";
    }
    void refusals() {
        QFETCH(bool, supported);
        QFETCH(bool, adapterFails);
        QFETCH(bool, startFails);
        QFETCH(QString, message);
        PrinterSettingsApp app;
        app.startOverCentral();
        app.central->supported = supported;
        if (adapterFails) app.central->failAt(FakeBleCentral::Step::adapterState);
        if (startFails) app.central->failAt(FakeBleCentral::Step::startScan);
        QVERIFY(app.openInvoice());
        QSignalSpy ended(app.invoicePage(), &PrinterSettingsPage::scanEnded);
        app.click("printerScanRow");
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(app.takeSnackBar(), message);
        QCOMPARE(app.central->calls("startScan").size(), startFails ? 1 : 0);
        QVERIFY(app.named<QPushButton>("printerScanRow")->isEnabled());
    }

    // A switched-off adapter asks for it to be turned on; closing the dialog starts no scan.
    void adapterOffDialog_data() { pageRows(); }
    void adapterOffDialog() {
        QFETCH(QString, location);
        PrinterSettingsApp app;
        app.startOverCentral();
        app.central->state = BleAdapterState::off;
        QVERIFY(app.open<PrinterSettingsPage>(location));
        QSignalSpy ended(app.shown<PrinterSettingsPage>(), &PrinterSettingsPage::scanEnded);
        app.click("printerScanRow");
        QTRY_VERIFY(app.named("confirmDialog"));
        QCOMPARE(app.named<QLabel>("confirmTitle")->text(), QStringLiteral("Bluetooth đang tắt"));
        QCOMPARE(app.named<QLabel>("confirmMessage")->text(),
                 QStringLiteral("Vui lòng bật Bluetooth để kết nối máy in."));
        QTest::mouseClick(app.named<QPushButton>("confirmCancel"), Qt::LeftButton);
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(app.central->calls("st").isEmpty());
        QVERIFY(app.named<QPushButton>("printerScanRow")->isEnabled());
    }

    // A device's test print from its sheet reaches the printer over the central as the same page
    // the network test prints (the remote id in place of the address), on the sheet's 58 mm paper.
    void testPrintOverCentral_data() { pageRows(); }
    void testPrintOverCentral() {
        QFETCH(QString, location);
        QFETCH(QString, rows);
        const bool receipt = rows.startsWith(QLatin1String("invoice"));
        PrinterSettingsApp app;
        app.startOverCentral();
        app.central->services = {blePrinterService(true, true)};
        QVERIFY(app.open<PrinterSettingsPage>(location));
        QSignalSpy ended(app.shown<PrinterSettingsPage>(), &PrinterSettingsPage::scanEnded);
        app.click("printerScanRow");
        QTRY_VERIFY(app.central->isScanning());
        app.central->reportScanResults({found(kDevice, "XP-58")});
        app.central->finishScan();
        QTRY_COMPARE(ended.count(), 1);
        app.click(rows + "0Chevron");
        QTRY_VERIFY(receipt ? static_cast<QWidget *>(app.invoiceSheet()) : app.labelSheet());
        QTest::mouseClick(app.named<QRadioButton>(receipt ? "invoicePrinterPaper_K58" : "labelPrinterPaper_3"),
                          Qt::LeftButton);
        const QDateTime before = QDateTime::currentDateTime();
        QSignalSpy tested(receipt ? static_cast<QObject *>(app.invoiceSheet()) : app.labelSheet(), SIGNAL(testEnded()));
        app.click(receipt ? "invoicePrinterTest" : "labelPrinterTest");
        QTRY_COMPARE(tested.count(), 1);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã gửi lệnh in thử."));

        const auto page = [&](const QDateTime &now) {
            return receipt ? buildInvoicePrinterTestPage(EscPosPaper::mm58, kDevice, now)
                           : buildLabelPrinterTestPage(EscPosPaper::mm58, now);
        };
        // The page is dated to the minute; the minute may turn during the print.
        const QByteArray sent = app.central->received();
        QEV_COMPARE_ESCPOS(sent, sent == page(after) ? page(after) : page(before));
        QVERIFY(decodeEscPos(sent).trimmedLines().contains(QString(32, QLatin1Char('-'))));
    }
};

QEV_TEST_CLASS(PrinterSettingsCentralTest)
#include "test_printer_settings_central.moc"
