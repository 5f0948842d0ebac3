/*
 * Each row builds the same account in a fresh app, walks to one state and hands the app to the
 * layout helpers, which call back at each size. The fixed data is products, one system printer,
 * saved receipt and label printers and a selected printer of each kind. States build on each
 * other: the picker is reached through the label page, its scan and a printer's sheet. Layout and
 * accessibility problems are collected over all sizes and checked at the end, so one bad size does
 * not hide the next.
 */
#include "features/products/presentation/widgets/product_picker_screen.h"
#include "printer_settings_fixture.h"
#include "test_registry.h"

#include "accessibility_check.h"
#include "text_contrast.h"

using namespace qev;

using namespace testsupport;

// The printer settings pages, their sheets, the add page and the product picker at each checked
// size and in both languages: the layout check, the accessibility pass, and pictures in
// build/screenshots/printers_<state>_<language>_<width>x<height>.png to look at ("_dark" added: the
// same in the dark theme).
class PrinterSettingsScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Six states in two languages give twelve rows, named like "picker en".
    void printersAtEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("english");
        for (const char *state : {"invoice", "invoiceSheet", "label", "labelSheet", "addPage", "picker"}) {
            QTest::addRow("%s vi", state) << state << false;
            QTest::addRow("%s en", state) << state << true;
        }
    }
    void printersAtEachSize() {
        QFETCH(QString, state);
        QFETCH(bool, english);
        PrinterSettingsApp app;
        app.setProducts({{"p1", "Cà phê sữa đá", 25000},
                         {"p2", "Trà sữa trân châu đường đen size lớn thêm thạch phô mai và kem cheese", 1289500},
                         {"p3", "Bạc xỉu", 29000},
                         {"p4", "😀 Bánh", 15000}});
        // This long printer name, like the long product name above, gives the layout check text
        // that can overflow at narrow widths.
        app.printService->printersListed << SystemPrinter{"Máy in văn phòng tầng hai (HP LaserJet Pro M404dn)",
                                                          "ipp://localhost/printers/Office"};
        app.start();
        if (english) app.setEnglish(true);
        // Printers and selections are stored before a page is opened, so its first load already
        // finds them.
        runTask(app.invoices()->savePrinters(
            app.accountKey(), {{"Quầy thu ngân", "192.168.1.50", 80, "K80"}, {"Bếp", "192.168.1.51", 58, "K58"}}));
        // The selected id carries the address of the first printer saved above, so the selection
        // points at a listed printer.
        runTask(app.invoices()->saveSelectedPosInvoicePrinter(
            app.accountKey(),
            PosInvoicePrinterSnapshot{"saved_ip_192.168.1.50", "Quầy thu ngân", "192.168.1.50", "1"}));
        runTask(app.labels()->saveLabelPrinters(app.accountKey(),
                                                {{"Tem pha chế", "192.168.1.60", "50x30", {"p1", "p3"}, "3"}}));
        // This selection uses the id of the first device in the scan below, so the label page has
        // a selected Bluetooth printer among its results.
        runTask(app.labels()->saveSelectedPosLabelPrinter(
            app.accountKey(), PosInvoicePrinterSnapshot{"bluetooth_AA:BB:CC:DD:EE:01", "XP-365B", "", "3"}));
        const QList<BluetoothScanDevice> devices{device("AA:BB:CC:DD:EE:01", "XP-365B"),
                                                 device("AA:BB:CC:DD:EE:02", "", "Máy in nhiệt di động"),
                                                 device("AA:BB:CC:DD:EE:03")};
        // The picker opens from a label printer's sheet, so it needs the label page although its
        // state name lacks the prefix. "addPage" lacks it too and starts on the invoice page,
        // which does no harm because it goes to its own route below.
        const bool onLabel = state.startsWith("label") || state == "picker";
        if (onLabel) QVERIFY(app.openLabel());
        else QVERIFY(app.openInvoice());
        if (state != "addPage") {
            if (onLabel) QVERIFY(app.scanWith(app.labelPage(), devices));
            else QVERIFY(app.scanWith(app.invoicePage(), devices));
        }
        if (state == "invoiceSheet") {
            app.click("invoiceBluetoothRow_0Chevron");
            QTRY_VERIFY(app.invoiceSheet());
        }
        // The sheet is that of the saved network printer, whose products p1 and p3 are the
        // picker's preselection.
        if (state == "labelSheet" || state == "picker") {
            app.click("labelNetworkRow_0Chevron");
            QTRY_VERIFY(app.labelSheet());
        }
        if (state == "picker") {
            app.click("labelPrinterProducts");
            // Waiting for the load to end keeps the pictures from showing a picker that is still
            // loading.
            QTRY_VERIFY(app.shown<ProductPickerScreen>() && !app.shown<ProductPickerScreen>()->isLoading());
        }
        if (state == "addPage") {
            app.go("/home/settings/print-label/add-printer");
            QTRY_VERIFY(app.shown<AddLabelPrinterScreen>());
            DiscountApp::type(app.named("labelPrinterName"), "Tem quầy");
        }
        QStringList accessibility;
        // The first arg call fills %1 and %2 together, then width and height follow: "picker" in
        // English at 360x640 would give "printers_picker_en_360x640".
        const auto name = [&](QSize size) {
            return QStringLiteral("printers_%1_%2_%3x%4")
                .arg(state, english ? "en" : "vi")
                .arg(size.width())
                .arg(size.height());
        };
        // The layout has to settle after the resize before the picture is taken. Problems are
        // prefixed with the width, since the list is shared by all sizes.
        const auto atSize = [&](QSize size) {
            settleLayout();
            app.s.screenshot(name(size));
            for (const QString &problem : accessibilityProblems(
                     app.s.app.get(), {"invoicePrintSettings", "labelPrintSettings", "addLabelPrinter",
                                       "invoicePrinterSheet", "labelPrinterSheet", "productPicker"}))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        };
        const auto inDark = [&](QSize size) { app.s.screenshot(name(size) + QStringLiteral("_dark")); };
        // Dark pictures are taken in the Vietnamese rows alone; the accessibility pass runs in
        // atSize, so it is not repeated for them.
        const QStringList problems = english ? layoutProblemsAtEachSize(app.s.app.get(), atSize)
                                             : layoutProblemsAtEachSizeLookingDark(app.s.app.get(), atSize, inDark);
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }
};

QEV_TEST_CLASS(PrinterSettingsScreenshotsTest)
#include "test_printer_settings_screenshots.moc"
