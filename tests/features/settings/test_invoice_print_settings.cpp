/*
 * Checks what the receipt printer settings write to storage and show on screen after real clicks.
 * Each app-driven test starts its own PrinterSettingsApp, puts any stored settings it needs in
 * place before the page opens, then clicks widgets found by object name. Saves, scans and test
 * prints end asynchronously, so a signal spy is set up before the click and waited on before
 * storage, snack bar or rows are read. Several tests also pass the stored choice to
 * resolvePrinterTarget, which ties what the page saves to the route a receipt takes.
 */
#include "features/printing/domain/printer_target.h"
#include "features/settings/presentation/utils/printer_address.h"
#include "printer_settings_fixture.h"
#include "test_registry.h"

#include <QAccessible>

#include "escpos_decoder.h"
#include "fake_tcp_printer.h"

using namespace qev;

using namespace testsupport;

namespace {
// Two ids, so that a test can tell the tapped device from another one. The stored choice puts
// "bluetooth_" in front of such an id.
const QString kDevice = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString kOther = QStringLiteral("AA:BB:CC:DD:EE:02");
} // namespace

// The receipt printer settings page and its sheet, driven through the whole app.
class InvoicePrintSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows cover both ends of the range 1 to 99 and a stored value above it.
    void copiesStepper_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("fewer");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QString>("clicked"); // the button pressed next, "" for none
        QTest::addColumn<int>("saved");
        // The limit applies to the count itself and not just to the label: one press of minus from
        // a stored 150 saves 98, not 149.
        QTest::newRow("150 shows 99") << 150 << "99" << true << false << "invoiceCopiesFewer" << 98;
        QTest::newRow("1: minus off") << 1 << "1" << false << true << "invoiceCopiesMore" << 2;
        // At 98 both buttons are on. The press reaches the upper end, so the last check of the
        // test expects plus to be off.
        QTest::newRow("98 up to 99") << 98 << "98" << true << true << "invoiceCopiesMore" << 99;
    }
    void copiesStepper() {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(bool, fewer);
        QFETCH(bool, more);
        QFETCH(QString, clicked);
        QFETCH(int, saved);
        PrinterSettingsApp app;
        app.start();
        // Written straight to the preference, since the page's own buttons stop at 99 and could
        // not produce 150. It has to happen before the page opens and reads the count.
        runTask(app.s.f.prefs->setInt(
            PrinterPreferences::key(InvoicePrintSettingsStorage::copyCountPrefix, app.accountKey()), stored));
        QVERIFY(app.openInvoice());
        QCOMPARE(app.named<QLabel>("invoiceCopyCount")->text(), shown);
        QCOMPARE(app.named<QToolButton>("invoiceCopiesFewer")->isEnabled(), fewer);
        QCOMPARE(app.named<QToolButton>("invoiceCopiesMore")->isEnabled(), more);
        QVERIFY(app.change(app.invoicePage(), clicked));
        // Storage and label are checked separately, because either could be right while the other
        // still holds the old count.
        QCOMPARE(app.invoices()->load(app.accountKey()).copyCount, saved);
        QCOMPARE(app.named<QLabel>("invoiceCopyCount")->text(), QString::number(saved));
        QCOMPARE(app.named<QToolButton>("invoiceCopiesMore")->isEnabled(), saved < 99);
    }

    // A switch keeps its position until its value is stored.
    void switchMovesAfterTheSave() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openInvoice());
        auto *toggle = app.named<QAbstractButton>("invoiceEnabledSwitch");
        QVERIFY(toggle->isChecked());
        // The spy must exist before the click, or an early changeEnded would be missed and the
        // wait below would time out.
        QSignalSpy ended(app.invoicePage(), &PrinterSettingsPage::changeEnded);
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Still on right after the click, as the save has not ended yet. A button that toggled
        // itself on the click would fail here.
        QVERIFY(toggle->isChecked());
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!toggle->isChecked());
        QVERIFY(!app.invoices()->load(app.accountKey()).invoicePrintEnabled);
        // The save changes one field; the other switch's value has to survive it.
        QVERIFY(app.invoices()->load(app.accountKey()).characterPrintModeEnabled);
    }

    // A tap on a device keeps 58 mm only when it was already the choice on 58 mm.
    void devicePaperOnTap_data() {
        // The paper columns hold the stored codes: "3" is 58 mm and "1" is 80 mm. An empty
        // chosenId means the account starts without a choice.
        QTest::addColumn<QString>("chosenId");
        QTest::addColumn<QString>("chosenPaper");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no choice") << ""
                                   << ""
                                   << "1";
        QTest::newRow("this device on 58 mm") << "bluetooth_" + kDevice << "3"
                                              << "3";
        QTest::newRow("this device on 80 mm") << "bluetooth_" + kDevice << "1"
                                              << "1";
        // The "3" belongs to the other device's choice, so it is not carried over and the tapped
        // device gets "1".
        QTest::newRow("another device on 58 mm") << "bluetooth_" + kOther << "3"
                                                 << "1";
    }
    void devicePaperOnTap() {
        QFETCH(QString, chosenId);
        QFETCH(QString, chosenPaper);
        QFETCH(QString, stored);
        PrinterSettingsApp app;
        app.start();
        // Without an id nothing is saved at all, so the page meets a missing choice and not a
        // snapshot with empty fields.
        if (!chosenId.isEmpty())
            runTask(app.invoices()->saveSelectedPosInvoicePrinter(
                app.accountKey(), PosInvoicePrinterSnapshot{chosenId, "Old", "", chosenPaper}));
        QVERIFY(app.openInvoice());
        QVERIFY(app.scanWith(app.invoicePage(), {device(kDevice, "XP-58"), device(kOther)}));
        // Rows are numbered in the order of the scan result. The second device was given no name,
        // so its row shows the substitute title.
        QCOMPARE(app.named<PrinterRow>("invoiceBluetoothRow_1")->title(), QStringLiteral("Thiết bị không tên"));
        QCOMPARE(app.named<PrinterRow>("invoiceBluetoothRow_0")->isChosen(), chosenId == "bluetooth_" + kDevice);
        // Screen readers are told which printer is the choice.
        const auto announcedChosen = [&](const char *row) {
            // The row is looked up by name on each call, so the check after the tap does not rely
            // on a widget fetched before it.
            return QAccessible::queryAccessibleInterface(app.named<PrinterRow>(row))->state().checked;
        };
        QCOMPARE(announcedChosen("invoiceBluetoothRow_0"), chosenId == "bluetooth_" + kDevice);
        QCOMPARE(announcedChosen("invoiceBluetoothRow_1"), chosenId == "bluetooth_" + kOther);
        QVERIFY(app.change(app.invoicePage(), "invoiceBluetoothRow_0"));
        const auto choice = app.invoices()->loadSelectedPosInvoicePrinter(app.accountKey());
        // QVERIFY leaves the test when there is no choice, which keeps the dereferences below
        // valid.
        QVERIFY(choice);
        // The whole snapshot is replaced: the name "Old" gives way to the scanned "XP-58", and the
        // address stays empty because the id alone identifies the device.
        QCOMPARE(*choice, (PosInvoicePrinterSnapshot{"bluetooth_" + kDevice, "XP-58", "", stored}));
        // The route is found from the id's prefix, and the target carries the bare device id
        // without "bluetooth_".
        QCOMPARE(resolvePrinterTarget(*choice, PrintPurpose::Receipt),
                 (PrinterTarget{PrinterTarget::Route::Bluetooth, kDevice}));
        QVERIFY(app.named<PrinterRow>("invoiceBluetoothRow_0")->isChosen());
        QVERIFY(announcedChosen("invoiceBluetoothRow_0"));
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã lưu máy in."));
    }

    // An address is four parts split by points, each at most 255 and at most three digits long,
    // with no port. Length counts as well as value: "01" passes and "0001" does not, though both
    // equal 1.
    void ipv4Test_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("part above 255") << "192.168.1.256" << false;
        QTest::newRow("three parts") << "192.168.1" << false;
        QTest::newRow("five parts") << "1.2.3.4.5" << false;
        QTest::newRow("empty part") << "1..2.3" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("port") << "10.0.0.1:9100" << false;
        QTest::newRow("leading zero") << "10.0.0.01" << true;
        // Blanks around the address are ignored by the test, so the saving code has to trim them
        // as well; the stored entry below is compared with address.trimmed().
        QTest::newRow("blanks around") << "  10.0.0.1 " << true;
        QTest::newRow("four-digit part") << "10.0.0.0001" << false;
    }
    // Save refuses an address that fails the test; a good one is appended with the trimmed name,
    // K80 and width 80.
    void ipv4Test() {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        // The function is checked alone first and then through the sheet, so a failure shows
        // whether the rule or its use in the sheet is at fault.
        QCOMPARE(isValidIPv4(address), valid);
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openInvoice());
        app.click("invoiceAddPrinter");
        QTRY_VERIFY(app.invoiceSheet());
        DiscountApp::type(app.named("invoicePrinterName"), "  Quầy bar  ");
        app.named<QLineEdit>("invoicePrinterAddress")->setText(address);
        // The spy is bound to this one sheet, so it can be made only once the sheet is open.
        QSignalSpy ended(app.invoiceSheet(), &InvoicePrinterSheet::saveEnded);
        app.click("invoicePrinterSheetSave");
        QTRY_COMPARE(ended.count(), 1);
        // saveEnded comes after a refused save too, so the wait above serves both outcomes. A
        // refusal leaves the sheet open for correction and the stored list empty.
        if (!valid) {
            QCOMPARE(app.takeSnackBar(), QStringLiteral("Nhập tên máy in và địa chỉ IP hợp lệ."));
            QVERIFY(app.invoiceSheet());
            QVERIFY(app.invoices()->loadPrinters(app.accountKey()).isEmpty());
            return;
        }
        // Only a successful save closes the sheet.
        QTRY_VERIFY(!app.invoiceSheet());
        QCOMPARE(app.invoices()->loadPrinters(app.accountKey()),
                 (QList<InvoicePrinterEntry>{{"Quầy bar", address.trimmed(), 80, "K80"}}));
        QTRY_VERIFY(app.named<PrinterRow>("invoiceNetworkRow_0"));
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã lưu máy in."));
    }

    // The address field takes digits and points only.
    void addressFieldFiltersTyping() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openInvoice());
        app.click("invoiceAddPrinter");
        QTRY_VERIFY(app.invoiceSheet());
        auto *field = app.named<QLineEdit>("invoicePrinterAddress");
        field->setFocus();
        // The "a", the blank, the comma and the colon are dropped one by one and the rest keeps
        // its order, giving "192.16811". The filter looks at characters only: that text is not a
        // valid address, which is left for Save to find.
        QTest::keyClicks(field, "19a2.16 8,1:1");
        QCOMPARE(field->text(), QStringLiteral("192.16811"));
    }

    // A network printer saved twice is kept twice; choosing one stores the form the sale screen
    // routes over the network, and a K58 printer chooses 58 mm paper.
    void networkPrinterChoice() {
        PrinterSettingsApp app;
        app.start();
        // Two equal entries on purpose: a second row on the page shows that they were not merged.
        runTask(app.invoices()->savePrinters(app.accountKey(),
                                             {{"Bếp", "192.168.1.50", 58, "K58"}, {"Bếp", "192.168.1.50", 58, "K58"}}));
        QVERIFY(app.openInvoice());
        QVERIFY(app.named("invoiceNetworkRow_1"));
        QVERIFY(app.change(app.invoicePage(), "invoiceNetworkRow_0"));
        const auto choice = app.invoices()->loadSelectedPosInvoicePrinter(app.accountKey());
        // The id is "saved_ip_" plus the address, and K58 becomes paper code "3". As the id is
        // built from the address, nothing in it tells the two equal entries apart.
        QCOMPARE(*choice, (PosInvoicePrinterSnapshot{"saved_ip_192.168.1.50", "Bếp", "192.168.1.50", "3"}));
        QCOMPARE(resolvePrinterTarget(*choice, PrintPurpose::Receipt),
                 (PrinterTarget{PrinterTarget::Route::Network, "192.168.1.50"}));
        QVERIFY(app.named<PrinterRow>("invoiceNetworkRow_0")->isChosen());
    }

    // Editing the chosen network printer moves the choice with it; deleting it clears the choice.
    void networkPrinterEditAndDelete() {
        PrinterSettingsApp app;
        app.start();
        runTask(app.invoices()->savePrinters(app.accountKey(), {{"Bếp", "192.168.1.50", 80, "K80"}}));
        // The choice is a separate record, linked to the list entry only by the address in its id,
        // so both have to be stored for the edit to have a choice to move.
        runTask(app.invoices()->saveSelectedPosInvoicePrinter(
            app.accountKey(), PosInvoicePrinterSnapshot{"saved_ip_192.168.1.50", "Bếp", "192.168.1.50", "1"}));
        QVERIFY(app.openInvoice());
        // The chevron opens the sheet; a click on the row itself would choose the printer instead.
        app.click("invoiceNetworkRow_0Chevron");
        QTRY_VERIFY(app.invoiceSheet());
        QCOMPARE(app.named<QLabel>("invoicePrinterSheetTitle")->text(), QStringLiteral("Sửa máy in hóa đơn"));
        // A new address also means a new id. If the choice kept the old one, it would name a
        // printer that is no longer in the list.
        DiscountApp::retype(app.named<QLineEdit>("invoicePrinterAddress"), "192.168.1.70");
        QTest::mouseClick(app.named<QRadioButton>("invoicePrinterPaper_K58"), Qt::LeftButton);
        // Watches the page and not the sheet, because the page outlives both sheets opened here.
        // The count runs on: the edit makes it 1 and the deletion 2.
        QSignalSpy changed(app.invoicePage(), &PrinterSettingsPage::changeEnded);
        app.click("invoicePrinterSheetSave");
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã lưu máy in."));
        QCOMPARE(app.invoices()->loadPrinters(app.accountKey()),
                 (QList<InvoicePrinterEntry>{{"Bếp", "192.168.1.70", 58, "K58"}}));
        // Id, address and paper all follow the edit: .50 becomes .70 in both places, and K58 turns
        // "1" into "3".
        QCOMPARE(*app.invoices()->loadSelectedPosInvoicePrinter(app.accountKey()),
                 (PosInvoicePrinterSnapshot{"saved_ip_192.168.1.70", "Bếp", "192.168.1.70", "3"}));
        QVERIFY(app.named<PrinterRow>("invoiceNetworkRow_0")->isChosen());

        app.click("invoiceNetworkRow_0Chevron");
        QTRY_VERIFY(app.invoiceSheet());
        app.click("invoicePrinterDelete");
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã xóa máy in."));
        QVERIFY(app.invoices()->loadPrinters(app.accountKey()).isEmpty());
        // With the entry gone the choice must go too, or receipts would still be routed to the
        // deleted address.
        QVERIFY(!app.invoices()->loadSelectedPosInvoicePrinter(app.accountKey()));
        QVERIFY(!app.named("invoiceNetworkRow_0"));
    }

    // Choosing a system printer stores its URL with no address.
    void systemPrinterChoice() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openInvoice());
        // This row is there without a scan and without a saved entry.
        QCOMPARE(app.named<PrinterRow>("invoiceSystemRow_0")->title(), QStringLiteral("Bar"));
        QVERIFY(app.change(app.invoicePage(), "invoiceSystemRow_0"));
        const auto choice = app.invoices()->loadSelectedPosInvoicePrinter(app.accountKey());
        // The printer's URL is the id as it stands, with no prefix in front, and that is what
        // leads to the System route below.
        QCOMPARE(*choice, (PosInvoicePrinterSnapshot{"ipp://localhost/printers/Bar", "Bar", "", "1"}));
        QCOMPARE(resolvePrinterTarget(*choice, PrintPurpose::Receipt),
                 (PrinterTarget{PrinterTarget::Route::System, "ipp://localhost/printers/Bar"}));
    }

    // The device sheet: an empty name is refused even though the address is a device id; a save
    // chooses the device with the sheet's paper; a test goes over Bluetooth.
    void deviceSheetSaveAndTest() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openInvoice());
        QVERIFY(app.scanWith(app.invoicePage(), {device(kDevice, "XP-58")}));
        app.click("invoiceBluetoothRow_0Chevron");
        QTRY_VERIFY(app.invoiceSheet());
        QCOMPARE(app.named<QLabel>("invoicePrinterSheetTitle")->text(), QStringLiteral("Sửa máy in hóa đơn"));
        QCOMPARE(app.named<QLineEdit>("invoicePrinterAddress")->text(), kDevice);
        // No choice is stored for this account, so the sheet opens on 80 mm.
        QVERIFY(app.named<QRadioButton>("invoicePrinterPaper_K80")->isChecked());
        auto *name = app.named<QLineEdit>("invoicePrinterName");
        name->clear();
        QSignalSpy ended(app.invoiceSheet(), &InvoicePrinterSheet::saveEnded);
        app.click("invoicePrinterSheetSave");
        QTRY_COMPARE(ended.count(), 1);
        // The message is the one for network printers, but here only the name can have caused it,
        // since the address still holds the device id.
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Nhập tên máy in và địa chỉ IP hợp lệ."));
        QVERIFY(app.invoiceSheet());

        QSignalSpy tested(app.invoiceSheet(), &InvoicePrinterSheet::testEnded);
        // Picked but not saved: the test print has to use what the sheet shows now, not what is
        // stored.
        QTest::mouseClick(app.named<QRadioButton>("invoicePrinterPaper_K58"), Qt::LeftButton);
        app.click("invoicePrinterTest");
        QTRY_COMPARE(tested.count(), 1);
        // The fake notes each test as kind, paper and device id, so this one string proves the
        // purpose, the unsaved K58 and the target.
        QCOMPARE(app.bluetooth->tests, QStringList{"invoice K58 " + kDevice});
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã gửi lệnh in thử."));

        // The pointer is still good because the refused save left the same sheet open.
        DiscountApp::type(name, "Máy quầy");
        QSignalSpy changed(app.invoicePage(), &PrinterSettingsPage::changeEnded);
        app.click("invoicePrinterSheetSave");
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!app.invoiceSheet());
        // The name typed in the sheet wins over the scanned "XP-58", and K58 is stored as "3".
        QCOMPARE(*app.invoices()->loadSelectedPosInvoicePrinter(app.accountKey()),
                 (PosInvoicePrinterSnapshot{"bluetooth_" + kDevice, "Máy quầy", "", "3"}));
    }

    // Deleting a device forgets the choice only when it is that device, and always says so.
    void deviceDelete_data() {
        QTest::addColumn<bool>("isChoice");
        QTest::newRow("the choice") << true;
        QTest::newRow("not the choice") << false;
    }
    void deviceDelete() {
        QFETCH(bool, isChoice);
        PrinterSettingsApp app;
        app.start();
        // The choice is either the device about to be deleted or an unrelated network printer.
        // Only the network form carries an address, as the Bluetooth id already holds its own.
        const PosInvoicePrinterSnapshot before{isChoice ? QString("bluetooth_" + kDevice)
                                                        : QString("saved_ip_10.0.0.9"),
                                               "P", isChoice ? "" : "10.0.0.9", "1"};
        runTask(app.invoices()->saveSelectedPosInvoicePrinter(app.accountKey(), before));
        QVERIFY(app.openInvoice());
        QVERIFY(app.scanWith(app.invoicePage(), {device(kDevice, "XP-58")}));
        app.click("invoiceBluetoothRow_0Chevron");
        QTRY_VERIFY(app.invoiceSheet());
        // Deleting is reported through the page's changeEnded in both cases, even when the stored
        // choice does not change.
        QSignalSpy changed(app.invoicePage(), &PrinterSettingsPage::changeEnded);
        app.click("invoicePrinterDelete");
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã xóa máy in."));
        const auto after = app.invoices()->loadSelectedPosInvoicePrinter(app.accountKey());
        if (isChoice) {
            QVERIFY(!after);
            // The scanned device keeps its row after the deletion; it merely stops being the
            // chosen one.
            QVERIFY(!app.named<PrinterRow>("invoiceBluetoothRow_0")->isChosen());
        } else {
            // Compares every field, so a choice that was rewritten instead of left alone would
            // show.
            QCOMPARE(*after, before);
        }
    }

    // Without a callback the test page goes to port 9100 of the typed address.
    void networkTestPrint() {
        // Declared before the app, so it is destroyed after it and stays reachable for as long as
        // the app could send. It must be listening before the test button is pressed.
        FakeTcpPrinter printer;
        QVERIFY(printer.listen(9100));
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openInvoice());
        app.click("invoiceAddPrinter");
        QTRY_VERIFY(app.invoiceSheet());
        QSignalSpy tested(app.invoiceSheet(), &InvoicePrinterSheet::testEnded);
        // The address is still empty. testEnded is emitted for this refusal too, which is why the
        // real test below waits for a count of 2.
        app.click("invoicePrinterTest");
        QTRY_COMPARE(tested.count(), 1);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Nhập địa chỉ IP hợp lệ để in thử."));
        app.named<QLineEdit>("invoicePrinterAddress")->setText(printer.host());
        app.click("invoicePrinterTest");
        QTRY_COMPARE(tested.count(), 2);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã gửi lệnh in thử."));
        QVERIFY(printer.waitForEnded(1));
        // The test page prints the address it was sent to, so finding the host in the decoded text
        // shows that the right address was used and that the page arrived readable.
        QVERIFY(decodeEscPos(printer.received().first()).trimmedLines().join('\n').contains(printer.host()));
    }

    // Unusable, refused, unreadable and switched-off Bluetooth; a failing scan.
    void scanRefusals_data() {
        // Each row spoils one condition and leaves the others good, so the message can come from
        // that condition only.
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<int>("adapter"); // -1: unreadable
        QTest::addColumn<bool>("failScan");
        QTest::addColumn<QString>("message");
        // The state travels as an int so that -1, which is no enum value, can stand for an adapter
        // that cannot be read.
        const int on = int(BluetoothAdapterState::on);
        QTest::newRow("unusable") << false << true << on << false
                                  << "Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth.";
        QTest::newRow("refused") << true << false << on << false
                                 << "Cần quyền Bluetooth để tìm máy in và thiết bị lân cận.";
        // An unreadable adapter gets the same message as unusable Bluetooth; it is not treated as
        // switched off, which would bring up a dialog.
        QTest::newRow("unreadable") << true << true << -1 << false
                                    << "Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth.";
        QTest::newRow("scan fails") << true << true << on << true << "Không thể bắt đầu quét Bluetooth.";
    }
    void scanRefusals() {
        QFETCH(bool, usable);
        QFETCH(bool, permitted);
        QFETCH(int, adapter);
        QFETCH(bool, failScan);
        QFETCH(QString, message);
        PrinterSettingsApp app;
        app.start();
        app.bluetooth->usable = usable;
        app.bluetooth->permitted = permitted;
        // The fake reports an unreadable state as nullopt, so -1 is turned into that before any
        // cast to the enum.
        app.bluetooth->adapter = adapter < 0 ? std::nullopt
                                             : std::optional<BluetoothAdapterState>(BluetoothAdapterState(adapter));
        app.bluetooth->failScan = failScan;
        QVERIFY(app.openInvoice());
        QSignalSpy ended(app.invoicePage(), &PrinterSettingsPage::scanEnded);
        app.click("printerScanRow");
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(app.takeSnackBar(), message);
        // The counter tells a scan that never began from one that failed: the three refusals stop
        // before the scan and leave 0, the failing scan was tried and leaves 1.
        QCOMPARE(app.bluetooth->scans, failScan ? 1 : 0);
        // After a failure the button has to be on again, or the user could not retry.
        QVERIFY(app.named<QPushButton>("printerScanRow")->isEnabled());
    }

    // A switched-off adapter asks the user to turn it on; the rows stay and no scan starts.
    void adapterOffDialog() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openInvoice());
        // A good scan comes first, so there are rows that could be lost. It also brings the scan
        // counter to 1.
        QVERIFY(app.scanWith(app.invoicePage(), {device(kDevice, "XP-58")}));
        app.bluetooth->adapter = BluetoothAdapterState::off;
        QSignalSpy ended(app.invoicePage(), &PrinterSettingsPage::scanEnded);
        app.click("printerScanRow");
        QTRY_VERIFY(app.named("confirmDialog"));
        QCOMPARE(app.named<QLabel>("confirmTitle")->text(), QStringLiteral("Bluetooth đang tắt"));
        QCOMPARE(app.named<QLabel>("confirmMessage")->text(),
                 QStringLiteral("Vui lòng bật Bluetooth để kết nối máy in."));
        QCOMPARE(app.named<QPushButton>("confirmCancel")->text(), QStringLiteral("Đóng"));
        // scanEnded is awaited only after the dialog has been answered, as the scan request stays
        // open until then.
        QTest::mouseClick(app.named<QPushButton>("confirmAccept"), Qt::LeftButton);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(app.bluetooth->settingsOpened, 1);
        // Still the 1 from the first scan: accepting the dialog opens the Bluetooth settings but
        // does not start a scan by itself.
        QCOMPARE(app.bluetooth->scans, 1);
        QVERIFY(app.named<PrinterRow>("invoiceBluetoothRow_0"));
    }

    // A second scan clears the rows at once; late results of a scan still show; leaving the page
    // stops the scan.
    void secondScanAndLeaving() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openInvoice());
        QVERIFY(app.scanWith(app.invoicePage(), {device(kDevice, "A"), device(kOther, "B")}));
        // Sent after scanWith has finished. The page must keep listening and add the third row.
        app.bluetooth->report({device(kDevice, "A"), device(kOther, "B"), device("AA:BB:CC:DD:EE:03", "C")});
        QTRY_VERIFY(app.named("invoiceBluetoothRow_2"));
        app.click("printerScanRow");
        // Waits until the fake is scanning, so the checks below see the page during the scan and
        // before any new result.
        QTRY_VERIFY(app.bluetooth->scanning);
        QVERIFY(!app.named("invoiceBluetoothRow_0"));
        // The button is off while a scan runs, which keeps a second one from starting on top of
        // it.
        QVERIFY(!app.named<QPushButton>("printerScanRow")->isEnabled());
        app.bluetooth->report({device(kOther, "B")});
        // Rows are numbered afresh from the latest report: "B" was row 1 before and is row 0 now.
        QTRY_COMPARE(app.named<PrinterRow>("invoiceBluetoothRow_0")->title(), QStringLiteral("B"));
        // The earlier scans may already have counted stops, so only a rise after leaving counts.
        const int stops = app.bluetooth->stops;
        app.go("/home");
        QTRY_VERIFY(app.bluetooth->stops > stops);
        // The fake's scan is still pending here; finishing it lets its end arrive with the page
        // already left.
        app.bluetooth->finishScan();
    }

    void english() {
        PrinterSettingsApp app;
        app.start();
        // The language is switched before the page opens, so the texts are checked as first built,
        // not as changed on an open page.
        app.setEnglish(true);
        QVERIFY(app.openInvoice());
        QCOMPARE(app.named<QLabel>("invoicePrintSettingsTitle")->text(), QStringLiteral("Print receipt"));
        QCOMPARE(app.named<QLabel>("invoicePrinterSection")->text(), QStringLiteral("SELECT INVOICE PRINTER"));
        QCOMPARE(app.named<QPushButton>("invoiceAddPrinter")->text(), QStringLiteral("Add invoice printer"));
        QCOMPARE(app.named<QPushButton>("printerScanRow")->text(), QStringLiteral("Scan for Bluetooth devices"));
    }
};

// The moc include has to follow, because a Q_OBJECT class declared in a .cpp needs its generated
// code compiled in the same unit.
QEV_TEST_CLASS(InvoicePrintSettingsTest)
#include "test_invoice_print_settings.moc"
