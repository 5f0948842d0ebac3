/*
 * Wraps the central's calls for screens and runs their scans. The free functions turn exceptions
 * and a null central into plain answers, while a session's start() lets a failed start reach its
 * caller. A session forwards the central's scanning signal from construction on, but takes results
 * only once start() has subscribed. Coroutines here hold their own shared pointer to the central,
 * so it outlives their suspensions.
 */
#include "features/printing/bluetooth/bluetooth_access.h"

#include "core/utils/async.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QDebug>

namespace qev {

QCoro::Task<bool> isBluetoothPluginUsable(std::shared_ptr<BleCentral> central) {
    if (!central) co_return false;
    try {
        // Awaited inside the try, so a failure stored in the task is rethrown here and ends as
        // false.
        co_return co_await central->isSupported();
    } catch (...) {
        qWarning().noquote() << QStringLiteral("❌ Bluetooth is not usable: ") +
                                    describeException(std::current_exception());
    }
    co_return false;
}

QCoro::Task<std::optional<BleAdapterState>> readBluetoothAdapterStateSafe(std::shared_ptr<BleCentral> central,
                                                                          std::chrono::milliseconds wait) {
    if (!central) co_return std::nullopt;
    try {
        const BleAdapterState now = central->adapterState();
        if (now != BleAdapterState::unknown) co_return now;
        // Resumes at the first signal or after `wait`, whichever is sooner: with 3 s allowed and a
        // report after 1 s, the answer comes after 1 s. An empty optional means the time ran out.
        const std::optional<BleAdapterState> first = co_await qCoro(central.get(), &BleCentral::adapterStateChanged,
                                                                    wait);
        if (first) co_return *first;
        co_return central->adapterState();
    } catch (...) {
        qWarning().noquote() << QStringLiteral("❌ Bluetooth adapter state unreadable: ") +
                                    describeException(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<void> stopBluetoothScanSafe(std::shared_ptr<BleCentral> central) {
    if (!central) co_return;
    try {
        co_await central->stopScan();
    } catch (...) {
        // Stopping is a courtesy: a scan that cannot be stopped ends by itself.
    }
}

QCoro::Task<bool> checkBluetoothPermission() { co_return true; }

QCoro::Task<void> openBluetoothAppSettings() { co_return; }

BluetoothScanSession::BluetoothScanSession(std::shared_ptr<BleCentral> central, BluetoothScanTimes times,
                                           QObject *parent)
    : QObject(parent), m_central(std::move(central)), m_times(times) {
    // A null central is accepted: stop() then does nothing, isScanning() is false and start()
    // throws.
    if (m_central) connect(m_central.get(), &BleCentral::scanningChanged, this, &BluetoothScanSession::scanningChanged);
}

BluetoothScanSession::~BluetoothScanSession() {
    // Nothing the stop reports may reach this session, or its owner, while they go.
    if (m_central) disconnect(m_central.get(), nullptr, this, nullptr);
    stop();
}

void BluetoothScanSession::stop() {
    // The detached task shares ownership of the central, so it can finish after the session is
    // gone.
    if (m_central) startDetached(stopBluetoothScanSafe(m_central), QStringLiteral("Stopping the Bluetooth scan"));
}

QCoro::Task<void> BluetoothScanSession::start() {
    const std::shared_ptr<BleCentral> central = m_central;
    if (!central) throw BleError(QStringLiteral("No Bluetooth central"));
    // Without this, a second start() would leave two subscriptions, and each update would emit
    // resultsChanged twice. Earlier results stay in the list until the next update or
    // clearResults().
    disconnect(m_resultsSubscription);
    m_resultsSubscription = connect(central.get(), &BleCentral::scanResultsChanged, this,
                                    [this](const QList<BleScanResult> &results) {
                                        m_results = results;
                                        Q_EMIT resultsChanged();
                                    });
    const std::chrono::milliseconds duration = m_times.scan; // this session may go while stopping
    // From this suspension on, only locals are used, no members. A failed stop is swallowed, so
    // the new scan is still attempted.
    co_await stopBluetoothScanSafe(central);
    co_await central->startScan(duration);
}

QCoro::Task<void> BluetoothScanSession::waitUntilScanEnds() {
    const std::shared_ptr<BleCentral> central = m_central;
    if (!central || !central->isScanning()) co_return;
    const QDeadlineTimer deadline(m_times.waitForEnd);
    // The signal also fires when scanning begins, so the state is checked again after each
    // wake-up. The deadline is shared by all rounds: of 31000 ms, a wake-up after 12000 leaves
    // 19000 for the next wait. Running out of time returns normally, so a caller that must know
    // asks isScanning().
    while (central->isScanning() && !deadline.hasExpired()) {
        // The deadline can pass between the check and this call, leaving 0; the wait is then 1 ms.
        co_await qCoro(central.get(), &BleCentral::scanningChanged,
                       std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void BluetoothScanSession::clearResults() {
    // The subscription stays, so a running scan's next update fills the list again.
    m_results.clear();
    Q_EMIT resultsChanged();
}

bool BluetoothScanSession::isScanning() const { return m_central && m_central->isScanning(); }

} // namespace qev
