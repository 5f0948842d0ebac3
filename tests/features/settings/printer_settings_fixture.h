#pragma once

// The whole app over the demo café's back office with the owner in the first store, a fake print
// service and a scripted Bluetooth, for the printer settings pages, their sheets and the product
// picker.

#include "../discounts/discount_app_fixture.h"
#include "common_widgets/snack_bar.h"
#include "core/account/session_manager.h"
#include "core/utils/async.h"
#include "fake_ble_central.h"
#include "fake_print_service.h"
#include "features/printing/bluetooth/ble_central_provider.h"
#include "features/printing/data/print_service_provider.h"
#include "features/printing/data/print_settings_providers.h"
#include "features/settings/domain/printer_settings_bluetooth.h"
#include "features/settings/presentation/screens/add_label_printer_screen.h"
#include "features/settings/presentation/screens/invoice_print_settings_screen.h"
#include "features/settings/presentation/screens/label_print_settings_screen.h"
#include "features/settings/presentation/widgets/invoice_printer_sheet.h"
#include "features/settings/presentation/widgets/label_printer_form.h"
#include "features/settings/presentation/widgets/printer_settings_parts.h"
#include "localization/app_locale.h"
#include "localization/localization_notifier.h"

#include "core/utils/next_emission.h"
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

namespace qev {

namespace testsupport {

// Bluetooth as a script: whether it is usable, allowed and on; the devices each scan reports
// (the first list at once, the rest when the test calls report()); a scan runs until finishScan().
// Every call is counted.
class FakePrinterBluetooth : public PrinterSettingsBluetooth {
    Q_OBJECT
public:
    bool usable = true;
    bool permitted = true;
    std::optional<BluetoothAdapterState> adapter = BluetoothAdapterState::on;
    bool failScan = false;
    QList<QList<BluetoothScanDevice>> scripted; // one list per scan, reported when it starts
    int scans = 0;
    int stops = 0;
    int settingsOpened = 0;
    bool scanning = false;
    bool testResult = true;
    QStringList tests; // "invoice <paper> <id>" / "label <paper> <id>"

    QCoro::Task<bool> isPluginUsable() override { co_return usable; }
    QCoro::Task<bool> checkPermissions() override { co_return permitted; }
    QCoro::Task<std::optional<BluetoothAdapterState>> readAdapterState() override { co_return adapter; }
    QCoro::Task<void> scan() override {
        ++scans;
        if (failScan) throw std::runtime_error("scan refused");
        scanning = true;
        if (!scripted.isEmpty()) Q_EMIT scanResultsChanged(scripted.takeFirst());
        co_await nextEmission(this, &FakePrinterBluetooth::scanFinished);
    }
    QCoro::Task<void> stopScan() override {
        ++stops;
        co_return;
    }
    QCoro::Task<void> openAppSettings() override {
        ++settingsOpened;
        co_return;
    }
    QCoro::Task<bool> sendInvoicePrinterTest(QString paperCode, QString remoteId) override {
        tests << QStringLiteral("invoice %1 %2").arg(paperCode, remoteId);
        co_return testResult;
    }
    QCoro::Task<bool> sendLabelPrinterTest(QString paperCode, QString remoteId) override {
        tests << QStringLiteral("label %1 %2").arg(paperCode, remoteId);
        co_return testResult;
    }

    void report(const QList<BluetoothScanDevice> &devices) { Q_EMIT scanResultsChanged(devices); }
    void finishScan() {
        scanning = false;
        Q_EMIT scanFinished();
    }

Q_SIGNALS:
    void scanFinished();
};

inline BluetoothScanDevice device(const QString &id, const QString &advertised = {}, const QString &known = {}) {
    return {id, advertised, known};
}

// The discount fixture's helpers (typing, the snack bar, the language) serve here as well.
struct PrinterSettingsApp : DiscountApp {
    std::shared_ptr<FakePrinterBluetooth> bluetooth = std::make_shared<FakePrinterBluetooth>();
    std::shared_ptr<FakePrintService> printService = std::make_shared<FakePrintService>();

    void start(int width = 1280, int height = 800) {
        CatalogApp::start(
            width, height,
            {printerSettingsBluetoothProvider.overrideWithValue(
                 std::static_pointer_cast<PrinterSettingsBluetooth>(bluetooth)),
             printServiceProvider.overrideWithValue(std::static_pointer_cast<PrintService>(printService))});
    }

    // The app's own Bluetooth wiring over a scripted central in place of the scripted Bluetooth.
    std::shared_ptr<FakeBleCentral> central = std::make_shared<FakeBleCentral>();
    void startOverCentral(int width = 1280, int height = 800) {
        CatalogApp::start(
            width, height,
            {bleCentralProvider.overrideWithValue(std::static_pointer_cast<BleCentral>(central)),
             printServiceProvider.overrideWithValue(std::static_pointer_cast<PrintService>(printService))});
    }

    std::optional<QString> accountKey() {
        const std::optional<AccountSession> session = s.f.sessions()->currentSession();
        return session ? std::optional<QString>(session->config().accountKey) : std::nullopt;
    }
    std::shared_ptr<InvoicePrintSettingsStorage> invoices() {
        return s.f.container->read(invoicePrintSettingsStorageProvider);
    }
    std::shared_ptr<LabelPrintSettingsStorage> labels() {
        return s.f.container->read(labelPrintSettingsStorageProvider);
    }

    InvoicePrintSettingsScreen *invoicePage() const { return shown<InvoicePrintSettingsScreen>(); }
    LabelPrintSettingsScreen *labelPage() const { return shown<LabelPrintSettingsScreen>(); }
    InvoicePrinterSheet *invoiceSheet() const { return shown<InvoicePrinterSheet>(); }
    EditLabelPrinterSheet *labelSheet() const { return shown<EditLabelPrinterSheet>(); }

    // Opens a printer settings page and waits until it has loaded.
    template<typename Page>
    [[nodiscard]] bool open(const QString &location) {
        go(location);
        return QTest::qWaitFor([&] { return shown<Page>() && !shown<Page>()->isLoading(); }, 10000);
    }
    [[nodiscard]] bool openInvoice() { return open<InvoicePrintSettingsScreen>("/home/settings/print-invoice"); }
    [[nodiscard]] bool openLabel() { return open<LabelPrintSettingsScreen>("/home/settings/print-label"); }

    void click(const QString &name) const {
        QWidget *widget = named(name);
        QVERIFY2(widget, qPrintable(QStringLiteral("no shown %1").arg(name)));
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(12, widget->height() / 2));
    }
    // Clicks `name` on `page` and waits for the change it starts to end.
    template<typename Page>
    [[nodiscard]] bool change(Page *page, const QString &name) {
        QSignalSpy ended(page, &PrinterSettingsPage::changeEnded);
        QWidget *widget = named(name);
        if (!widget) return false;
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(12, widget->height() / 2));
        return QTest::qWaitFor([&] { return ended.count() > 0; }, 10000);
    }
    // Runs a scan from the shown page with `devices` reported, and lets it end.
    template<typename Page>
    [[nodiscard]] bool scanWith(Page *page, const QList<BluetoothScanDevice> &devices) {
        QSignalSpy ended(page, &PrinterSettingsPage::scanEnded);
        bluetooth->scripted = {devices};
        QTest::mouseClick(named<QPushButton>("printerScanRow"), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return bluetooth->scanning; }, 10000)) return false;
        bluetooth->finishScan();
        return QTest::qWaitFor([&] { return ended.count() == 1; }, 10000);
    }

    // The catalog of the first store replaced by these products (id, name, price); an empty id is
    // sent as an empty text.
    void setProducts(const QList<std::tuple<QString, QString, double>> &products) {
        store().products.clear();
        for (const auto &[id, name, price] : products)
            store().products.append(QJsonObject{{"product_id", id}, {"product_name", name}, {"price", price}});
    }
};

} // namespace testsupport

} // namespace qev
