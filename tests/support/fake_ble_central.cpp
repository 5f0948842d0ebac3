/*
 * Plays a Bluetooth LE central in memory, so that printing code can be tested without a radio.
 * Each asynchronous call logs itself first, then awaits enter(), where the test's delay and
 * failure for that step take effect. Code after that await runs only when the step succeeds, so a
 * failed connect, scan or write leaves the state as it was. disconnectDevice differs: it drops the
 * connection before it waits. The writes that pass the checks end up in the lists that received()
 * and writeSizes() read.
 */
#include "fake_ble_central.h"

#include "core/utils/async.h"

#include <QPointer>

#include <utility>

namespace qev::testsupport {

QCoro::Task<void> FakeBleCentral::enter(Step step) {
    // A step past its caller's time limit still ends later, perhaps after the test let this
    // central go: it then fails without touching it.
    const QPointer<FakeBleCentral> self(this);
    // A wait of zero or less counts as no delay, so the step goes on without suspending.
    if (const auto wait = m_delays.find(step); wait != m_delays.end() && wait->count() > 0) {
        ++m_waiting;
        co_await delay(*wait);
        if (!self) throw BleError(QStringLiteral("central gone"));
        --m_waiting;
    }
    // Looked up after the wait, so a failure set or cleared while the step is delayed still
    // counts. It stays set and hits later calls too, until clearFailure.
    if (const auto failure = m_failures.find(step); failure != m_failures.end()) throw BleError(*failure);
}

void FakeBleCentral::setAdapterState(BleAdapterState next) {
    // Stored before the signal, so a listener that calls adapterState() gets the new value.
    state = next;
    Q_EMIT adapterStateChanged(next);
}

void FakeBleCentral::reportScanResults(QList<BleScanResult> results) {
    m_results = std::move(results);
    Q_EMIT scanResultsChanged(m_results);
}

void FakeBleCentral::finishScan() { setScanning(false); }

void FakeBleCentral::setScanning(bool scanning) {
    // Only a real change is signalled: stopping a scan that has already ended emits nothing.
    if (m_scanning == scanning) return;
    m_scanning = scanning;
    Q_EMIT scanningChanged(scanning);
}

QByteArray FakeBleCentral::received() const {
    QByteArray all;
    for (const QByteArray &bytes : written) all += bytes;
    return all;
}

QList<int> FakeBleCentral::writeSizes() const {
    QList<int> sizes;
    for (const QByteArray &bytes : written) sizes << int(bytes.size());
    return sizes;
}

QStringList FakeBleCentral::calls(const QString &prefix) const {
    QStringList matching;
    for (const QString &line : log) {
        if (line.startsWith(prefix)) matching << line;
    }
    return matching;
}

QCoro::Task<bool> FakeBleCentral::isSupported() {
    log << QStringLiteral("isSupported");
    co_await enter(Step::isSupported);
    co_return supported;
}

BleAdapterState FakeBleCentral::adapterState() {
    log << QStringLiteral("adapterState");
    // This call is synchronous and does not go through enter(), so a delay set for the step has no
    // effect here.
    if (const auto failure = m_failures.find(Step::adapterState); failure != m_failures.end()) throw BleError(*failure);
    return state;
}

QCoro::Task<void> FakeBleCentral::startScan(std::chrono::milliseconds duration) {
    log << QStringLiteral("startScan %1").arg(duration.count());
    // The duration is only recorded, even when the start then fails. No timer ends the scan; the
    // test does that with finishScan().
    scanDurations << duration;
    co_await enter(Step::startScan);
    setScanning(true);
}

QCoro::Task<void> FakeBleCentral::stopScan() {
    log << QStringLiteral("stopScan");
    co_await enter(Step::stopScan);
    setScanning(false);
}

QCoro::Task<QList<BleDevice>> FakeBleCentral::pairedDevices() {
    log << QStringLiteral("pairedDevices");
    co_await enter(Step::pairedDevices);
    co_return QList<BleDevice>(paired);
}

QCoro::Task<void> FakeBleCentral::connectDevice(QString remoteId) {
    log << QStringLiteral("connect ") + remoteId;
    co_await enter(Step::connect);
    // Reached only after enter() succeeds, so a slow connect is not reported as connected while it
    // waits.
    connected.insert(remoteId);
}

QCoro::Task<QList<BleService>> FakeBleCentral::discoverServices(QString remoteId) {
    log << QStringLiteral("discover ") + remoteId;
    co_await enter(Step::discover);
    co_return QList<BleService>(services); // a copy: QCoro moves from an lvalue it is given
}

QCoro::Task<void> FakeBleCentral::writeCharacteristic(QString remoteId, BleCharacteristic characteristic,
                                                      QByteArray value, BleWriteType type) {
    // Taken before the wait and the checks, so failed writes use up an index too. With failWriteAt
    // = 1, writes 0 and 2 can succeed and `written` then holds two entries.
    const int index = m_writes++;
    const bool withResponse = type == BleWriteType::withResponse;
    log << QStringLiteral("write %1 %2 %3 %4")
               .arg(remoteId, characteristic.uuid, QString::number(value.size()),
                    withResponse ? QStringLiteral("resp") : QStringLiteral("noresp"));
    co_await enter(Step::write);
    if (index == failWriteAt) throw BleError(QStringLiteral("write failed"));
    if (withResponse && !characteristic.write) throw BleError(QStringLiteral("write not permitted"));
    if (!withResponse && !characteristic.writeWithoutResponse)
        throw BleError(QStringLiteral("write without response not permitted"));
    // With the default MTU of 23 the limit is 20 bytes: 20 pass and 21 fail. Writes without
    // response are not held to it.
    if (withResponse && longWritesFail && value.size() > mtuValue - 3) throw BleError(QStringLiteral("long write"));
    // Checked after the delay, so a disconnect during the wait makes the write fail.
    if (!connected.contains(remoteId)) throw BleError(QStringLiteral("not connected"));
    // Both lists grow together, so writtenAtMs[i] is the time of written[i].
    written << value;
    writtenAtMs << m_clock.elapsed();
    // The link reports this write's failure only after the write has returned.
    if (index == lateFailWriteAt) m_lateError = QStringLiteral("late write failure");
}

// Reading the error also clears it, so it is reported once. One error is kept for the whole
// central, whichever remote id is asked about.
QString FakeBleCentral::takeLateWriteError(const QString &remoteId) { return std::exchange(m_lateError, QString()); }

QCoro::Task<void> FakeBleCentral::disconnectDevice(QString remoteId) {
    log << QStringLiteral("disconnect ") + remoteId;
    // Done before enter(), so the link is down and the time is set even when the disconnect step
    // is slow or fails.
    disconnectedAtMs = m_clock.elapsed();
    connected.remove(remoteId);
    co_await enter(Step::disconnect);
}

BleService blePrinterService(bool writeWithoutResponse, bool write, const QString &uuid) {
    BleService service;
    service.uuid = QStringLiteral("svc-") + uuid;
    service.characteristics << BleCharacteristic{service.uuid, uuid, writeWithoutResponse, write};
    return service;
}

} // namespace qev::testsupport
