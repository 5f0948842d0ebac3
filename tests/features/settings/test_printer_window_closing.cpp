#include "features/products/presentation/widgets/product_picker_screen.h"
#include "localization/texts/printer_settings_texts.h"
#include "printer_settings_fixture.h"
#include "test_registry.h"

using namespace qev;

using namespace testsupport;

// Closing the window while a printer page waits (a Bluetooth scan, a picker's search) ends those
// flows quietly when their wait ends.
class PrinterWindowClosingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closeDuringScan() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openLabel());
        app.bluetooth->scripted = {{device("AA:BB:CC:DD:EE:01", "Tem")}};
        app.click("printerScanRow");
        QTRY_VERIFY(app.bluetooth->scanning);
        const int stops = app.bluetooth->stops;
        app.s.app.reset();
        QCOMPARE(app.bluetooth->stops, stops + 1);
        app.bluetooth->report({device("AA:BB:CC:DD:EE:02")});
        app.bluetooth->finishScan();
        QCoreApplication::processEvents();
    }

    // The same over the app's own Bluetooth wiring: the central is told to stop, which ends the
    // scan's wait.
    void closeDuringCentralScan() {
        PrinterSettingsApp app;
        app.startOverCentral();
        QVERIFY(app.openLabel());
        app.click("printerScanRow");
        QTRY_VERIFY(app.central->isScanning());
        app.s.app.reset();
        QTRY_VERIFY(!app.central->isScanning());
        app.central->reportScanResults({});
        QCoreApplication::processEvents();
    }

    // The router leaves the page while its printer sheet is open: the sheet's Save and Delete do
    // nothing to the gone page and still close the sheet.
    void pageGoesUnderItsSheet_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << "labelPrinterSheetSave";
        QTest::newRow("delete") << "labelPrinterDelete";
    }
    void pageGoesUnderItsSheet() {
        QFETCH(QString, button);
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openLabel());
        QVERIFY(app.scanWith(app.labelPage(), {device("AA:BB:CC:DD:EE:01", "Tem")}));
        app.click("labelBluetoothRow_0Chevron");
        QTRY_VERIFY(app.labelSheet());
        QPointer<LabelPrintSettingsScreen> page = app.labelPage();
        app.go("/home");
        QTRY_VERIFY(!page);
        QVERIFY(app.labelSheet());
        app.click(button);
        QTRY_VERIFY(!app.labelSheet());
        QVERIFY(!app.labels()->loadSelectedPosLabelPrinter(app.accountKey()));
    }

    void closeDuringPickerSearch() {
        PrinterSettingsApp app;
        app.setProducts({{"p1", "Cà phê", 25000}});
        app.start();
        auto closed = std::make_shared<bool>(false);
        startDetached(
            [](QWidget *context, std::shared_ptr<bool> closed) -> QCoro::Task<void> {
                QCoro::Task<std::optional<QStringList>> picking = showProductPicker(
                    context, {"p1"}, ProductPickerSettings{texts::printers::kProducts});
                const std::optional<QStringList> result = co_await std::move(picking);
                *closed = !result.has_value();
            }(app.router().view(), closed),
            QStringLiteral("picker"));
        QTRY_VERIFY(app.shown<ProductPickerScreen>() && !app.shown<ProductPickerScreen>()->isLoading());
        app.s.f.fake.failNext("POST", "/api/product/search", FakeFault::stallAfterCommit());
        DiscountApp::type(app.named("productPickerSearch"), "c");
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        app.s.app.reset();
        QTRY_VERIFY(*closed);
        const int before = app.s.f.fake.requests().size();
        app.s.f.fake.releaseStalled();
        // The answer lands on a picker that is gone, which asks nothing more.
        QTRY_VERIFY(app.s.f.fake.stalledCount() == 0);
        QCOMPARE(app.s.f.fake.requests().size(), before);
    }

    // The add page is left in the same turn as its Save, so its write ends after the page went:
    // the printer is saved, its message shows over the page shown then, and the gone page leaves
    // nothing else ("popped": the label settings it returned to stay, with the new printer).
    void addPageLeftWhileSaving_data() {
        QTest::addColumn<bool>("popped");
        QTest::addColumn<QString>("location");
        QTest::newRow("popped") << true << "/home/settings/print-label";
        QTest::newRow("gone elsewhere") << false << "/home";
    }
    void addPageLeftWhileSaving() {
        QFETCH(bool, popped);
        QFETCH(QString, location);
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openLabel());
        app.go("/home/settings/print-label/add-printer");
        QTRY_VERIFY(app.shown<AddLabelPrinterScreen>());
        QPointer<AddLabelPrinterScreen> page = app.shown<AddLabelPrinterScreen>();
        app.named<QLineEdit>("labelPrinterAddress")->setText("192.168.1.50");
        DiscountApp::type(app.named("labelPrinterName"), "Tem quầy");
        QSignalSpy saved(page.data(), &AddLabelPrinterScreen::saveEnded);
        app.click("addLabelPrinterSave");
        if (popped) QVERIFY(app.router().pop());
        else app.go("/home");

        QTRY_VERIFY(!page);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã lưu máy in tem."));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(app.s.location(), location);
        QCOMPARE(app.labels()->loadLabelPrinters(app.accountKey()).size(), 1);
        if (popped) QTRY_VERIFY(app.named("labelNetworkRow_0"));
    }
};

QEV_TEST_CLASS(PrinterWindowClosingTest)
#include "test_printer_window_closing.moc"
