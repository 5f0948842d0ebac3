#include "../../pos_screen/table_pos_app_fixture.h"
#include "common_widgets/placeholder_screen.h"
#include "fake_ble_central.h"
#include "features/printing/bluetooth/ble_central_provider.h"
#include "features/printing/bluetooth/bluetooth_access.h"
#include "features/printing/presentation/screens/bluetooth_devices_scan_screen.h"
#include "test_registry.h"

#include <QBluetoothLocalDevice>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace std::chrono_literals;

namespace qev {

namespace {

using testsupport::FakeBleCentral;
using testsupport::layoutProblemsAtEachSize;
using testsupport::layoutReport;
using testsupport::runTask;
using testsupport::settleLayout;
using testsupport::TablePosApp;

const QString kScanPath = QStringLiteral("/home/settings/print-invoice/bluetooth-scan");

BleScanResult found(const QString &id, int rssi, const QString &advertised = {}, const QString &deviceName = {},
                    const QString &platformName = {}) {
    return BleScanResult{BleDevice{id, deviceName, platformName}, advertised, rssi};
}

// The app signed in to the demo café's first store, on the Bluetooth device list, over a
// scripted central (or the real one when `central` is null).
struct ScanApp {
    TablePosApp app;
    std::shared_ptr<FakeBleCentral> central;

    explicit ScanApp(std::shared_ptr<FakeBleCentral> fake, int width = 1280, int height = 800)
        : central(std::move(fake)) {
        std::vector<Override> extra;
        if (central)
            extra.push_back(bleCentralProvider.overrideWithValue(std::static_pointer_cast<BleCentral>(central)));
        app.start(width, height, std::move(extra));
    }
    bool open() {
        app.s.app->router()->go(kScanPath);
        return QTest::qWaitFor([&] { return screen() && !screen()->isLoading(); }, 10000);
    }
    BluetoothDevicesScanScreen *screen() const { return app.shown<BluetoothDevicesScanScreen>(); }
    template<typename T = QWidget>
    T *in(const QString &name) const {
        return screen() ? screen()->findChild<T *>(name) : nullptr;
    }
    // What the body shows: the message, or the list's texts in order.
    QString message() const {
        auto *label = in<QLabel>("bluetoothScanMessage");
        return label && label->isVisible() ? label->text() : QString();
    }
    QStringList listTexts() const {
        QStringList texts;
        auto *list = in("bluetoothScanList");
        if (!list || !list->isVisible()) return texts;
        for (QLabel *label : list->findChildren<QLabel *>()) texts << label->text();
        return texts;
    }
    QStringList rowIds() const {
        QStringList ids;
        if (auto *list = in("bluetoothScanList"))
            for (QFrame *row : list->findChildren<QFrame *>("bluetoothDeviceRow"))
                ids << row->property("remoteId").toString();
        return ids;
    }
};

} // namespace

class BluetoothDevicesScanScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The body shows the first that applies: not available, adapter not on, the list.
    void bodyPrecedence_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("refreshEnabled");

        const QString notAvailable = QStringLiteral("Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth.");
        const QString off = QStringLiteral("Bluetooth đang tắt. Bật Bluetooth để xem thiết bị gần bạn.");
        QTest::newRow("no Bluetooth LE") << "unsupported" << notAvailable << false << false;
        QTest::newRow("central fails to answer") << "support fails" << notAvailable << false << false;
        QTest::newRow("adapter state unreadable") << "state fails" << notAvailable << false << false;
        QTest::newRow("adapter off") << "off" << off << true << true;
        QTest::newRow("adapter unavailable") << "unavailable" << off << true << true;
        QTest::newRow("adapter on") << "on"
                                    << "" << false << true;
    }
    void bodyPrecedence() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(bool, action);
        QFETCH(bool, refreshEnabled);
        auto central = std::make_shared<FakeBleCentral>();
        if (setup == QLatin1String("unsupported")) central->supported = false;
        if (setup == QLatin1String("support fails")) central->failAt(FakeBleCentral::Step::isSupported);
        if (setup == QLatin1String("state fails")) central->failAt(FakeBleCentral::Step::adapterState);
        if (setup == QLatin1String("off")) central->state = BleAdapterState::off;
        if (setup == QLatin1String("unavailable")) central->state = BleAdapterState::unavailable;
        ScanApp s(central);
        QVERIFY(s.open());

        QCOMPARE(s.message(), message);
        QCOMPARE(s.in<QPushButton>("bluetoothScanAction")->isVisible(), action);
        if (action) QCOMPARE(s.in<QPushButton>("bluetoothScanAction")->text(), QStringLiteral("Mở cài đặt"));
        QCOMPARE(s.in<QToolButton>("bluetoothScanRefresh")->isEnabled(), refreshEnabled);
        if (setup == QLatin1String("on")) {
            QCOMPARE(s.listTexts(), (QStringList{"THIẾT BỊ GẦN (BLE)", "Chưa thấy thiết bị nào.",
                                                 "Giữ thiết bị bật và gần điện thoại. Quét khoảng 30 giây; chạm "
                                                 "biểu tượng làm mới để quét lại."}));
            QCOMPARE(central->calls("startScan"), QStringList{"startScan 30000"});
        } else {
            QVERIFY(central->calls("startScan").isEmpty());
        }
        if (action) {
            // Linux has no settings page for the app: the button only redraws.
            QTest::mouseClick(s.in<QPushButton>("bluetoothScanAction"), Qt::LeftButton);
            QTRY_COMPARE(s.message(), message);
        }
    }

    // The adapter switched on while the page is open: the page lists the paired devices and
    // scans without a tap, after stopping any scan; each update replaces the list.
    void adapterSwitchedOnScansWithoutTap() {
        auto central = std::make_shared<FakeBleCentral>();
        central->state = BleAdapterState::off;
        ScanApp s(central);
        QVERIFY(s.open());
        QVERIFY(central->calls("startScan").isEmpty());

        central->setAdapterState(BleAdapterState::on);
        QTRY_COMPARE(central->calls("startScan").size(), 1);
        const int stop = int(central->log.indexOf("stopScan"));
        QVERIFY(stop >= 0 && stop < central->log.indexOf("startScan 30000"));
        QVERIFY(central->log.indexOf("pairedDevices") < central->log.indexOf("startScan 30000"));
        QTRY_VERIFY(s.in<QProgressBar>("bluetoothScanProgress")->isVisible());
        QCOMPARE(s.in<QProgressBar>("bluetoothScanProgress")->height(), 2);

        central->reportScanResults({found("11:11:11:11:11:11", -70, "Máy in A")});
        QTRY_COMPARE(s.rowIds(), QStringList{"11:11:11:11:11:11"});
        central->reportScanResults({found("22:22:22:22:22:22", -60, "Máy in B")});
        QTRY_COMPARE(s.rowIds(), QStringList{"22:22:22:22:22:22"});
        central->finishScan();
        QTRY_VERIFY(!s.in<QProgressBar>("bluetoothScanProgress")->isVisible());

        // Refresh: the scan stops, the list empties, and a new scan starts.
        central->log.clear();
        QTest::mouseClick(s.in<QToolButton>("bluetoothScanRefresh"), Qt::LeftButton);
        QTRY_COMPARE(central->calls("startScan").size(), 1);
        QCOMPARE(central->log.first(), QStringLiteral("stopScan"));
        QTRY_VERIFY(s.rowIds().isEmpty());
    }

    // A device both paired and found is listed once, in the paired section; the found ones by
    // signal strength, strongest first, each named by the first name it has.
    void pairedAndFoundDevices() {
        auto central = std::make_shared<FakeBleCentral>();
        central->paired = {BleDevice{"AA:AA:AA:AA:AA:01", "", "Máy in quầy"}};
        central->state = BleAdapterState::on;
        ScanApp s(central);
        QVERIFY(s.open());
        central->reportScanResults({found("AA:AA:AA:AA:AA:01", -50, "Quầy"), found("BB:00:00:00:00:01", -80),
                                    found("BB:00:00:00:00:02", -40, "", "Tem 58"),
                                    found("BB:00:00:00:00:03", -60, "", "", "Bàn bếp")});
        QTRY_COMPARE(s.rowIds(),
                     (QStringList{"AA:AA:AA:AA:AA:01", "BB:00:00:00:00:02", "BB:00:00:00:00:03", "BB:00:00:00:00:01"}));
        QCOMPARE(s.listTexts(), (QStringList{"ĐÃ GHÉP ĐÔI", "Máy in quầy", "AA:AA:AA:AA:AA:01", "Đã ghép",
                                             "THIẾT BỊ GẦN (BLE)", "Tem 58", "BB:00:00:00:00:02 · RSSI -40 dBm",
                                             "Bàn bếp", "BB:00:00:00:00:03 · RSSI -60 dBm", "Thiết bị không tên",
                                             "BB:00:00:00:00:01 · RSSI -80 dBm"}));
        s.app.s.screenshot(QStringLiteral("bluetooth_scan_1280_listing"));

        // Only the paired one in range: the line that says so.
        central->reportScanResults({found("AA:AA:AA:AA:AA:01", -50)});
        QTRY_VERIFY(
            s.listTexts().contains(QStringLiteral("Không có thiết bị BLE mới trong tầm. Các máy đã ghép nằm ở trên.")));
    }

    // A scan that cannot start says so and keeps what the page shows.
    void scanStartFailure() {
        auto central = std::make_shared<FakeBleCentral>();
        central->failAt(FakeBleCentral::Step::startScan);
        ScanApp s(central);
        QVERIFY(s.open());
        QTRY_COMPARE(s.app.s.snackBarText(), QStringLiteral("Không thể bắt đầu quét Bluetooth."));
        QVERIFY(s.listTexts().contains(QStringLiteral("Chưa thấy thiết bị nào.")));
    }

    // Leaving the page stops the scan and drops both subscriptions.
    void leavingStopsTheScan() {
        auto central = std::make_shared<FakeBleCentral>();
        ScanApp s(central);
        const int adapterBefore = central->adapterStateListeners();
        const int resultsBefore = central->scanResultListeners();
        QVERIFY(s.open());
        QTRY_VERIFY(central->isScanning());
        QVERIFY(central->adapterStateListeners() > adapterBefore);
        QVERIFY(central->scanResultListeners() > resultsBefore);

        central->log.clear();
        QTest::mouseClick(s.in<QToolButton>("bluetoothScanBack"), Qt::LeftButton);
        QTRY_VERIFY(!s.screen());
        QTRY_COMPARE(central->log, QStringList{"stopScan"});
        QTRY_COMPARE(central->adapterStateListeners(), adapterBefore);
        QCOMPARE(central->scanResultListeners(), resultsBefore);
        central->setAdapterState(BleAdapterState::on);
        central->reportScanResults({found("11:11:11:11:11:11", -70)});
        QCOMPARE(central->log, QStringList{"stopScan"});
    }

    // On this machine's own central: without an adapter the page says Bluetooth is not
    // available within seconds.
    void realCentralWithoutAdapter() {
        if (!QBluetoothLocalDevice::allDevices().isEmpty()) QSKIP("this machine has a Bluetooth adapter");
        ScanApp s(nullptr);
        QVERIFY(s.open());
        QCOMPARE(s.message(), QStringLiteral("Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth."));
        QVERIFY(!s.in<QToolButton>("bluetoothScanRefresh")->isEnabled());
    }

    // The three states at each checked size: nothing clipped or overlapping, every control named
    // and reachable by keyboard; pictures at 1280, 900 and 400 px.
    void layoutAndPictures_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("unavailable") << "unavailable";
        QTest::newRow("off") << "off";
        QTest::newRow("listing") << "listing";
    }
    void layoutAndPictures() {
        QFETCH(QString, state);
        auto central = std::make_shared<FakeBleCentral>();
        if (state == QLatin1String("unavailable")) central->supported = false;
        if (state == QLatin1String("off")) central->state = BleAdapterState::off;
        central->paired = {BleDevice{"AA:AA:AA:AA:AA:01", "Máy in quầy thu ngân", ""}};
        ScanApp s(central);
        QVERIFY(s.open());
        if (state == QLatin1String("listing"))
            central->reportScanResults({found("BB:00:00:00:00:02", -40, "Máy in tem 58mm"),
                                        found("BB:00:00:00:00:03", -71), found("BB:00:00:00:00:04", -63, "MPT-II")});
        // The settings pages stacked under this one are still placeholders that do not fit a narrow
        // window; they are not what is checked here.
        for (PlaceholderScreen *below : s.app.s.app->findChildren<PlaceholderScreen *>()) {
            below->setMinimumSize(1, 1);
            below->parentWidget()->layout()->invalidate(); // hidden pages tell their stack nothing
            below->parentWidget()->updateGeometry();
        }
        QStringList problems = layoutProblemsAtEachSize(s.app.s.app.get(), [&](QSize size) {
            if (size.width() == 1280 || size.width() == 900 || size.width() == 400) {
                settleLayout();
                s.app.s.screenshot(QStringLiteral("bluetooth_scan_%1_%2").arg(size.width()).arg(state));
            }
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(BluetoothDevicesScanScreenTest)

} // namespace qev

#include "test_bluetooth_devices_scan_screen.moc"
