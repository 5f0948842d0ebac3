/*
 * Drives the print buttons of the running sale screen against a fake Bluetooth central, so the
 * bytes that would go to paper can be read back. One order goes through three steps that build on
 * each other: the receipt is printed on the saved printer, label printing is refused for want of a
 * label printer, and holding the print button clears the saved choice.
 */
#include "escpos_decoder.h"
#include "fake_ble_central.h"
#include "features/printing/bluetooth/ble_central_provider.h"
#include "features/printing/data/print_settings_providers.h"
#include "table_pos_app_fixture.h"
#include "test_registry.h"

#include <QPushButton>

namespace qev {

namespace {
using testsupport::FakeBleCentral;
using testsupport::runTask;
using testsupport::TablePosApp;

const QString kPrinter = QStringLiteral("AA:BB:CC:DD:EE:01");
} // namespace

// The order panel's print buttons in the running app: the receipt reaches the chosen printer,
// what is missing is said in a snack bar, and a long press forgets the printer.
class TablePosPrintingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printButtonsOfThePanel() {
        auto central = std::make_shared<FakeBleCentral>();
        central->services = {testsupport::blePrinterService(true, false)};
        TablePosApp app;
        // The fake is injected at start, so the app's printing code gets it from the provider; the
        // test keeps its own shared pointer to read the calls and bytes afterwards.
        app.start(1280, 800, {bleCentralProvider.overrideWithValue(std::static_pointer_cast<BleCentral>(central))});
        const auto container = app.s.f.container.get();
        // The printer choice is stored per account, so the app must have started and have a
        // session before the key can be read; the last check loads with the same key.
        const QString account = container->read(sessionManagerProvider)->currentSession()->config().accountKey;
        runTask(container->read(invoicePrintSettingsStorageProvider)
                    ->saveSelectedPosInvoicePrinter(
                        account, PosInvoicePrinterSnapshot{"bluetooth:" + kPrinter, "Quầy", "", "3"}));
        app.s.app->router()->go(QStringLiteral("/table-pos"));
        QTRY_VERIFY(app.screen());
        QVERIFY(app.waitForTables());
        app.clickTile(1);
        QVERIFY(app.waitForGrid());
        app.addProduct(QStringLiteral("Cappuccino"));

        auto *print = app.panel()->findChild<QPushButton *>(QStringLiteral("printButton"));
        QTest::mouseClick(print, Qt::LeftButton);
        // The disconnect marks the end of the job. Reading the received bytes earlier could catch
        // half a receipt.
        QTRY_VERIFY(!central->calls("disconnect").isEmpty());
        const QStringList lines = testsupport::decodeEscPos(central->received()).trimmedLines();
        QVERIFY2(lines.contains(QStringLiteral("HOA DON BAN HANG")), qPrintable(lines.join('\n')));
        QVERIFY(central->received().contains("Cappuccino"));
        QCOMPARE(lines.first().size() <= 32, true); // 58 mm paper: 32 columns

        QTest::mouseClick(app.panel()->findChild<QPushButton *>(QStringLiteral("printLabelsButton")), Qt::LeftButton);
        QTRY_COMPARE(app.s.snackBarText(), QStringLiteral("Chọn máy in tem trong Cài đặt > In tem."));

        // Pressed without a release: the message has to come while the button is still down, which
        // sets a long press apart from the click that printed above.
        QTest::mousePress(print, Qt::LeftButton);
        QTRY_COMPARE(app.s.snackBarText(), QStringLiteral("Đã bỏ chọn máy in. Chọn lại trong Cài đặt > In hóa đơn."));
        QTest::mouseRelease(print, Qt::LeftButton);
        QVERIFY(!container->read(invoicePrintSettingsStorageProvider)->loadSelectedPosInvoicePrinter(account));
    }
};

QEV_TEST_CLASS(TablePosPrintingTest)

} // namespace qev

#include "test_table_pos_printing.moc"
