#include "fake_ble_central.h"
#include "features/printing/bluetooth/bluetooth_access.h"
#include "run_task.h"
#include "test_registry.h"

#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace qev {

namespace {
using testsupport::FakeBleCentral;
using testsupport::runTask;
} // namespace

// The guarded access the printer screens use: nothing of it fails, and scans follow one set of
// rules.
class BluetoothAccessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void usableOnlyWhenTheCentralSaysSo() {
        auto central = std::make_shared<FakeBleCentral>();
        QVERIFY(runTask(isBluetoothPluginUsable(central)));
        central->supported = false;
        QVERIFY(!runTask(isBluetoothPluginUsable(central)));
        central->supported = true;
        central->failAt(FakeBleCentral::Step::isSupported, QStringLiteral("no native part"));
        QVERIFY(!runTask(isBluetoothPluginUsable(central)));
        QVERIFY(!runTask(isBluetoothPluginUsable(nullptr)));
    }

    // A known state at once; an unknown one waits for the first report (at most the wait), then
    // reads again; a failing central gives none.
    void adapterStateRead() {
        auto central = std::make_shared<FakeBleCentral>();
        central->state = BleAdapterState::off;
        QCOMPARE(runTask(readBluetoothAdapterStateSafe(central, 3s)), std::optional(BleAdapterState::off));

        central->state = BleAdapterState::unknown;
        QTimer::singleShot(10ms, central.get(), [c = central.get()] { c->setAdapterState(BleAdapterState::on); });
        QCOMPARE(runTask(readBluetoothAdapterStateSafe(central, 3s)), std::optional(BleAdapterState::on));

        central->state = BleAdapterState::unknown;
        QCOMPARE(runTask(readBluetoothAdapterStateSafe(central, 20ms)), std::optional(BleAdapterState::unknown));

        central->failAt(FakeBleCentral::Step::adapterState);
        QCOMPARE(runTask(readBluetoothAdapterStateSafe(central, 20ms)), std::nullopt);
    }

    // Stopping ignores every failure; a scan always stops the running one first, runs 30 s, and
    // each update replaces the results; the wait for its end is bounded.
    void scanRules() {
        auto central = std::make_shared<FakeBleCentral>();
        central->failAt(FakeBleCentral::Step::stopScan);
        runTask(stopBluetoothScanSafe(central));
        central->clearFailure(FakeBleCentral::Step::stopScan);

        BluetoothScanTimes times;
        times.waitForEnd = 50ms;
        auto session = std::make_unique<BluetoothScanSession>(central, times);
        runTask(session->start());
        QCOMPARE(central->log.mid(1), (QStringList{"stopScan", "startScan 30000"}));
        central->reportScanResults({BleScanResult{BleDevice{"A", "", ""}, "", -50}});
        central->reportScanResults({BleScanResult{BleDevice{"B", "", ""}, "", -40}});
        QCOMPARE(session->results().size(), 1);
        QCOMPARE(session->results().first().device.remoteId, QStringLiteral("B"));

        // Still scanning after the wait: it gave up after its limit.
        runTask(session->waitUntilScanEnds(), 2000);
        QVERIFY(central->isScanning());
        QTimer::singleShot(5ms, central.get(), [c = central.get()] { c->finishScan(); });
        BluetoothScanTimes patient;
        BluetoothScanSession waiting(central, patient);
        runTask(waiting.waitUntilScanEnds(), 5000);
        QVERIFY(!central->isScanning());

        // Ending the session stops the scan and stops listening.
        runTask(session->start());
        const int listeners = central->scanResultListeners();
        central->log.clear();
        session.reset();
        QCOMPARE(central->scanResultListeners(), listeners - 1);
        QTRY_COMPARE(central->log, QStringList{"stopScan"});
    }
};

QEV_TEST_CLASS(BluetoothAccessTest)

} // namespace qev

#include "test_bluetooth_access.moc"
