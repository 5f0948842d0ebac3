/*
 * Checks how label printer settings are stored, shown and used for printing, by clicking through
 * the app and reading storage back after the matching signal. Three records matter: the list of
 * network printers, an overlay of options for each Bluetooth or system printer, and one snapshot
 * of the chosen printer. A sheet may write both the overlay and the choice, and their keys differ,
 * so the tests compare each of them. Where printing counts, a fake TCP printer receives the bytes
 * and the decoder gives back text and positions.
 */
#include "features/pos/label_print/label_escpos.h"
#include "features/printing/domain/printer_target.h"
#include "printer_settings_fixture.h"
#include "test_registry.h"

#include "escpos_decoder.h"
#include "fake_tcp_printer.h"

using namespace qev;

using namespace testsupport;

namespace {
const QString kDevice = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString kOther = QStringLiteral("AA:BB:CC:DD:EE:02");
} // namespace

// The label printer settings page, its sheet and the page that adds a label printer, driven
// through the whole app.
class LabelPrintSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // On first use every switch is on and nothing is chosen; a switch moves once saved.
    void firstUseAndSwitches() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openLabel());
        // The name is passed on as the failure message, as the loop alone would not tell which
        // switch was off.
        for (const char *name :
             {"labelEnabledSwitch", "labelSeparateSwitch", "labelTableNameSwitch", "labelLogoSwitch"})
            QVERIFY2(app.named<QAbstractButton>(name)->isChecked(), name);
        QVERIFY(!app.labelPage()->chosenPrinter());
        QVERIFY(!app.named<PrinterRow>("labelSystemRow_0")->isChosen());
        auto *logo = app.named<QAbstractButton>("labelLogoSwitch");
        QSignalSpy ended(app.labelPage(), &PrinterSettingsPage::changeEnded);
        QTest::mouseClick(logo, Qt::LeftButton);
        QVERIFY(logo->isChecked());
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!logo->isChecked());
        // The last field is the logo switch; the other three must come through the save unchanged.
        QCOMPARE(app.labels()->load(app.accountKey()), (LabelPrintSettingsSnapshot{true, true, true, false}));
    }

    // The device sheet saves the options under "bluetooth:" + id and chooses the device with the
    // sheet's paper; its test goes over Bluetooth.
    void deviceSheetSavesOverlayAndChooses() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openLabel());
        QVERIFY(app.scanWith(app.labelPage(), {device(kDevice, "", "Tem bếp")}));
        app.click("labelBluetoothRow_0Chevron");
        QTRY_VERIFY(app.labelSheet());
        QCOMPARE(app.named<QLabel>("labelPrinterSheetTitle")->text(), QStringLiteral("Sửa máy in tem"));
        auto *address = app.named<QLineEdit>("labelPrinterAddress");
        QCOMPARE(address->text(), kDevice);
        QVERIFY(address->isReadOnly());
        // The test button is on although the address is a device id and not an IPv4 address: the
        // address rule applies to network printers only.
        QVERIFY(app.named<QPushButton>("labelPrinterTest")->isEnabled());
        QTest::mouseClick(app.named<QRadioButton>("labelPrinterSize_60x40"), Qt::LeftButton);
        QTest::mouseClick(app.named<QRadioButton>("labelPrinterPaper_3"), Qt::LeftButton);
        QSignalSpy tested(app.labelSheet(), &EditLabelPrinterSheet::testEnded);
        app.click("labelPrinterTest");
        QTRY_COMPARE(tested.count(), 1);
        // The paper was only picked, not saved. Code "3" reaches the Bluetooth test as K58.
        QCOMPARE(app.bluetooth->tests, QStringList{"label K58 " + kDevice});
        DiscountApp::retype(app.named<QLineEdit>("labelPrinterName"), "  Máy tem  ");
        QSignalSpy changed(app.labelPage(), &PrinterSettingsPage::changeEnded);
        app.click("labelPrinterSheetSave");
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!app.labelSheet());
        // The overlay key has a colon, "bluetooth:", while the choice id has an underscore,
        // "bluetooth_". Using one for the other would find nothing.
        const auto overlay = app.labels()->loadLabelPrinterOverlay(app.accountKey(), "bluetooth:" + kDevice);
        QVERIFY(overlay);
        // The name is stored without the blanks typed around it, the product list stays empty, and
        // the same name and paper appear in the choice below.
        QCOMPARE(*overlay, (LabelPrinterOverlay{"Máy tem", "60x40", {}, "3"}));
        const auto choice = *app.labels()->loadSelectedPosLabelPrinter(app.accountKey());
        QCOMPARE(choice, (PosInvoicePrinterSnapshot{"bluetooth_" + kDevice, "Máy tem", "", "3"}));
        QCOMPARE(resolvePrinterTarget(choice, PrintPurpose::Label),
                 (PrinterTarget{PrinterTarget::Route::Bluetooth, kDevice}));
        QVERIFY(app.named<PrinterRow>("labelBluetoothRow_0")->isChosen());
    }

    // A tap keeps 58 mm only for the device already chosen on 58 mm (without options of its own).
    void devicePaperOnTap_data() {
        // Both rows start from a choice on "3", so the stored result depends only on whose choice
        // it was.
        QTest::addColumn<QString>("chosenId");
        QTest::addColumn<QString>("stored");
        QTest::newRow("this device on 58 mm") << "bluetooth_" + kDevice << "3";
        QTest::newRow("another device on 58 mm") << "bluetooth_" + kOther << "1";
    }
    void devicePaperOnTap() {
        QFETCH(QString, chosenId);
        QFETCH(QString, stored);
        PrinterSettingsApp app;
        app.start();
        // No overlay is saved here, so the paper can come only from the earlier choice or from the
        // default "1".
        runTask(app.labels()->saveSelectedPosLabelPrinter(app.accountKey(),
                                                          PosInvoicePrinterSnapshot{chosenId, "Old", "", "3"}));
        QVERIFY(app.openLabel());
        QVERIFY(app.scanWith(app.labelPage(), {device(kDevice, "Tem")}));
        QVERIFY(app.change(app.labelPage(), "labelBluetoothRow_0"));
        // The name is refreshed from the scan, so "Old" becomes "Tem" even when the paper is kept.
        QCOMPARE(*app.labels()->loadSelectedPosLabelPrinter(app.accountKey()),
                 (PosInvoicePrinterSnapshot{"bluetooth_" + kDevice, "Tem", "", stored}));
    }

    // Deleting removes the overlay without asking and forgets the choice only when it names the
    // device.
    void deviceDelete_data() {
        QTest::addColumn<bool>("isChoice");
        QTest::newRow("the choice") << true;
        QTest::newRow("not the choice") << false;
    }
    void deviceDelete() {
        QFETCH(bool, isChoice);
        PrinterSettingsApp app;
        app.start();
        // The paper and the name are the same in both cases; only the device id decides whether
        // the choice is forgotten.
        const PosInvoicePrinterSnapshot before{"bluetooth_" + (isChoice ? kDevice : kOther), "P", "", "1"};
        runTask(app.labels()->saveSelectedPosLabelPrinter(app.accountKey(), before));
        // The overlay always belongs to the device being deleted, whichever device is chosen. It
        // has no paper of its own.
        runTask(app.labels()->saveLabelPrinterOverlay(app.accountKey(), "bluetooth:" + kDevice,
                                                      LabelPrinterOverlay{"Quầy", "50x30", {"p1"}, std::nullopt}));
        QVERIFY(app.openLabel());
        QVERIFY(app.scanWith(app.labelPage(), {device(kDevice, "Tem")}));
        app.click("labelBluetoothRow_0Chevron");
        QTRY_VERIFY(app.labelSheet());
        // The overlay's name is shown in place of the scanned "Tem", and its size and products
        // fill the rest of the sheet.
        QCOMPARE(app.named<QLineEdit>("labelPrinterName")->text(), QStringLiteral("Quầy"));
        QVERIFY(app.named<QRadioButton>("labelPrinterSize_50x30")->isChecked());
        QCOMPARE(app.named<QLabel>("labelPrinterProductsCount")->text(), QStringLiteral("1 sản phẩm"));
        QSignalSpy changed(app.labelPage(), &PrinterSettingsPage::changeEnded);
        app.click("labelPrinterDelete");
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!app.named("confirmDialog"));
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã xóa máy in."));
        // Checked before the branch, because the options go in both cases, even when another
        // device stays chosen.
        QVERIFY(!app.labels()->loadLabelPrinterOverlay(app.accountKey(), "bluetooth:" + kDevice));
        const auto after = app.labels()->loadSelectedPosLabelPrinter(app.accountKey());
        if (isChoice) QVERIFY(!after);
        else QCOMPARE(*after, before);
    }

    // The add sheet: "In thử" follows the typed address; an unknown size opens as 35x22; the
    // same printer added twice is kept twice.
    void addSheet() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openLabel());
        // The second round repeats the same input. It also shows that the sheet opens empty again,
        // with nothing left over from the first printer.
        for (int round = 0; round < 2; ++round) {
            app.click("labelAddPrinter");
            QTRY_VERIFY(app.labelSheet());
            QCOMPARE(app.named<QLabel>("labelPrinterSheetTitle")->text(), QStringLiteral("Sửa máy in tem"));
            QVERIFY(app.named<QRadioButton>("labelPrinterSize_35x22")->isChecked());
            QVERIFY(app.named<QRadioButton>("labelPrinterPaper_1")->isChecked());
            auto *test = app.named<QPushButton>("labelPrinterTest");
            QVERIFY(!test->isEnabled());
            auto *address = app.named<QLineEdit>("labelPrinterAddress");
            address->setFocus();
            // After "10.0.0." the last part is empty, so the address is not valid yet; the digits
            // of "20" complete it and turn the button on.
            QTest::keyClicks(address, "10.0.0.");
            QVERIFY(!test->isEnabled());
            QTest::keyClicks(address, "20");
            QVERIFY(test->isEnabled());
            DiscountApp::type(app.named("labelPrinterName"), "Tem quầy");
            // A new spy for each round, so the expected count is 1 both times.
            QSignalSpy changed(app.labelPage(), &PrinterSettingsPage::changeEnded);
            app.click("labelPrinterSheetSave");
            QTRY_COMPARE(changed.count(), 1);
            QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã lưu máy in tem."));
        }
        const LabelPrinterEntry entry{"Tem quầy", "10.0.0.20", "35x22", {}, "1"};
        QCOMPARE(app.labels()->loadLabelPrinters(app.accountKey()), (QList<LabelPrinterEntry>{entry, entry}));
        QVERIFY(app.named("labelNetworkRow_1"));
    }

    // A network label printer on 58 mm, chosen on the page, routes over the network and prints
    // its price within the 58 mm head.
    void networkLabelChoicePrintsOn58mm() {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen(9100));
        PrinterSettingsApp app;
        app.start();
        // The entry is made awkward on purpose: "99x99" is not among the sizes on offer and "gone"
        // stands beside the product "p1". Neither may stop the printer from being chosen or used.
        runTask(
            app.labels()->saveLabelPrinters(app.accountKey(), {{"Tem", printer.host(), "99x99", {"p1", "gone"}, "3"}}));
        QVERIFY(app.openLabel());
        QVERIFY(app.change(app.labelPage(), "labelNetworkRow_0"));
        const auto choice = *app.labels()->loadSelectedPosLabelPrinter(app.accountKey());
        QCOMPARE(choice, (PosInvoicePrinterSnapshot{"saved_ip_" + printer.host(), "Tem", printer.host(), "3"}));
        const PrinterTarget target = resolvePrinterTarget(choice, PrintPurpose::Label);
        QCOMPARE(target, (PrinterTarget{PrinterTarget::Route::Network, printer.host()}));
        PosLabelItem item;
        item.productName = "Trà sữa";
        item.price = 45000;
        // Prints with the address from the resolved target and the paper from the stored choice,
        // so a wrong value in either would show in the output.
        QVERIFY(runTask(printPosLabelsLan(target.address, {item}, choice.paperSize)));
        QVERIFY(printer.waitForEnded(1));
        const EscPosDecoded decoded = decodeEscPos(printer.received().first());
        // The price is the last run on the label, with a point between the thousands: 45000 prints
        // as "45.000".
        QCOMPARE(decoded.runs.last().text, QStringLiteral("45.000"));
        // Starts at 306, to the left of the 384 that addPrinterPage uses to tell an 80 mm layout
        // from a 58 mm one.
        QCOMPARE(decoded.runs.last().x, 306);

        // The entry's sheet: the size it keeps is no longer offered, so 35x22 shows; every id
        // counts.
        app.click("labelNetworkRow_0Chevron");
        QTRY_VERIFY(app.labelSheet());
        QVERIFY(app.named<QRadioButton>("labelPrinterSize_35x22")->isChecked());
        QCOMPARE(app.named<QLabel>("labelPrinterProductsCount")->text(), QStringLiteral("2 sản phẩm"));
        QVERIFY(app.named<QRadioButton>("labelPrinterPaper_3")->isChecked());
    }

    // A system printer: its options live in the "sys:" overlay, the choice is its URL, and its
    // test label is a one-page PDF.
    void systemPrinterSheet() {
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openLabel());
        app.click("labelSystemRow_0Chevron");
        QTRY_VERIFY(app.labelSheet());
        // The address of a system printer is its URL, which identifies it and so cannot be edited.
        QVERIFY(app.named<QLineEdit>("labelPrinterAddress")->isReadOnly());
        QSignalSpy tested(app.labelSheet(), &EditLabelPrinterSheet::testEnded);
        app.click("labelPrinterTest");
        QTRY_COMPARE(tested.count(), 1);
        QCOMPARE(app.printService->jobs.size(), 1);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã gửi lệnh in thử."));
        // Chosen after the test, so the 50x30 stored below can only come from the save.
        QTest::mouseClick(app.named<QRadioButton>("labelPrinterSize_50x30"), Qt::LeftButton);
        QSignalSpy changed(app.labelPage(), &PrinterSettingsPage::changeEnded);
        app.click("labelPrinterSheetSave");
        QTRY_COMPARE(changed.count(), 1);
        const QString url = QStringLiteral("ipp://localhost/printers/Bar");
        // The overlay key is "sys:" plus the URL, but the choice below holds the bare URL. The
        // prefix must not end up in the choice, as its id is what the print target is made from.
        QCOMPARE(*app.labels()->loadLabelPrinterOverlay(app.accountKey(), "sys:" + url),
                 (LabelPrinterOverlay{"Bar", "50x30", {}, "1"}));
        const auto choice = *app.labels()->loadSelectedPosLabelPrinter(app.accountKey());
        QCOMPARE(choice, (PosInvoicePrinterSnapshot{url, "Bar", "", "1"}));
        QCOMPARE(resolvePrinterTarget(choice, PrintPurpose::Label), (PrinterTarget{PrinterTarget::Route::System, url}));
    }

    // The add page: refuses a blank name, tests over the network on 80 mm paper whatever is
    // chosen, appends and leaves.
    void addPrinterPage() {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen(9100));
        PrinterSettingsApp app;
        app.start();
        QVERIFY(app.openLabel());
        app.go("/home/settings/print-label/add-printer");
        QTRY_VERIFY(app.shown<AddLabelPrinterScreen>());
        auto *page = app.shown<AddLabelPrinterScreen>();
        QCOMPARE(app.named<QLabel>("addLabelPrinterTitle")->text(), QStringLiteral("Thêm máy in tem"));
        // A valid address goes in first, so that only the blank name can cause the refusal.
        app.named<QLineEdit>("labelPrinterAddress")->setText(printer.host());
        DiscountApp::type(app.named("labelPrinterName"), "   ");
        QSignalSpy saved(page, &AddLabelPrinterScreen::saveEnded);
        app.click("addLabelPrinterSave");
        // The page stays open after the refusal, so this spy goes on counting and the good save
        // later makes 2.
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Nhập tên máy in và địa chỉ IP hợp lệ."));

        // 58 mm is picked before the test to show that the test label ignores it, while the save
        // below still stores it as "3".
        QTest::mouseClick(app.named<QRadioButton>("labelPrinterPaper_3"), Qt::LeftButton);
        QSignalSpy tested(page, &AddLabelPrinterScreen::testEnded);
        app.click("labelPrinterTest");
        QTRY_COMPARE(tested.count(), 1);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã gửi lệnh in thử."));
        QVERIFY(printer.waitForEnded(1));
        // Laid out for the 80 mm head, as the batch on paper "1" is.
        QCOMPARE(decodeEscPos(printer.received().first()).runs.last().x,
                 decodeEscPos(labelEscPosBatch(labelTestBatch(), "1").first()).runs.last().x);
        // The comparison above would also hold if both were laid out too narrow. A run that starts
        // beyond 384 can only belong to the wider layout.
        QVERIFY(decodeEscPos(printer.received().first()).runs.last().x > 384);

        DiscountApp::retype(app.named<QLineEdit>("labelPrinterName"), "Tem mới");
        app.click("addLabelPrinterSave");
        QTRY_COMPARE(saved.count(), 2);
        QCOMPARE(app.takeSnackBar(), QStringLiteral("Đã lưu máy in tem."));
        // Saving leads back to the label settings by itself, and the new printer must show there
        // without a reload.
        QTRY_COMPARE(app.s.location(), QStringLiteral("/home/settings/print-label"));
        QCOMPARE(app.labels()->loadLabelPrinters(app.accountKey()),
                 (QList<LabelPrinterEntry>{{"Tem mới", printer.host(), "35x22", {}, "3"}}));
        QTRY_VERIFY(app.named("labelNetworkRow_0"));
    }
};

QEV_TEST_CLASS(LabelPrintSettingsTest)
#include "test_label_print_settings.moc"
